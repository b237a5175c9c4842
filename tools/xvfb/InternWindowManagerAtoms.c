/* Interns the window-manager atoms that JUCE sets on its windows.

   JUCE looks these atoms up "only if they exist" and then uses them; on a bare X server
   without a window manager none exists, and JUCE's first window dies with BadAtom
   (X_ChangeProperty). Run once per fresh server (started with -noreset, or the atoms go
   when this client disconnects). With --check it only reports whether all exist.

   Usage: zarn-intern-atoms [--check]      (DISPLAY names the server) */

#include <X11/Xlib.h>

#include <stdio.h>
#include <string.h>

static const char* const atomNames[] = {
    "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_STATE", "WM_CHANGE_STATE",
    "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_TOOLTIP",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_DND",
    "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_FULLSCREEN", "_MOTIF_WM_HINTS",
    "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_RESIZE",
    "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
    "_NET_WM_ACTION_FULLSCREEN", "_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_CHANGE_DESKTOP",
    "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_NET_WM_ICON", "_NET_WM_PID", "_NET_WM_NAME",
    "_NET_ACTIVE_WINDOW", "_NET_SUPPORTED", "_NET_WM_USER_TIME", "UTF8_STRING",
};

int main (int argc, char** argv)
{
    const int check = argc > 1 && strcmp (argv[1], "--check") == 0;
    Display* display = XOpenDisplay (NULL);
    if (display == NULL)
    {
        fprintf (stderr, "zarn-intern-atoms: cannot open the display\n");
        return 2;
    }

    int missing = 0;
    for (size_t i = 0; i < sizeof atomNames / sizeof atomNames[0]; ++i)
    {
        if (XInternAtom (display, atomNames[i], check ? True : False) == None)
        {
            fprintf (stderr, "zarn-intern-atoms: %s does not exist\n", atomNames[i]);
            ++missing;
        }
    }

    XSync (display, False);
    XCloseDisplay (display);
    return missing == 0 ? 0 : 1;
}
