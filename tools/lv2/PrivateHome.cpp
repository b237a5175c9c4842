// Part of juce_lv2_helper (see CMakeLists.txt). Before the helper's main runs, the process
// gets a home of its own in the temporary folder, removed again when it ends, so that the
// plug-in it loads keeps its per-user files (settings, presets, favourites) there and not in
// the home of whoever builds. Without a private home the helper does not run at all.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{

class PrivateHome
{
public:
    PrivateHome()
    {
        const char* temp = std::getenv ("TMPDIR");
        auto pattern = std::string (temp != nullptr && temp[0] == '/' ? temp : "/tmp") + "/zarn-lv2-helper-XXXXXX";

        if (::mkdtemp (pattern.data()) == nullptr)
        {
            std::fprintf (stderr, "juce_lv2_helper: cannot create a private home in %s\n", pattern.c_str());
            std::exit (1);
        }

        folder = pattern;
        ::setenv ("HOME", folder.c_str(), 1);
        ::setenv ("XDG_CONFIG_HOME", (folder + "/.config").c_str(), 1);
        ::setenv ("XDG_DATA_HOME", (folder + "/.local/share").c_str(), 1);
    }

    ~PrivateHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
    }

private:
    std::string folder;
};

const PrivateHome privateHome;

} // namespace
