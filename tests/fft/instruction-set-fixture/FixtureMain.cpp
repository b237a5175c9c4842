// Only linked, never run: the checks read the program and its link map.

int main() { return 0; }
