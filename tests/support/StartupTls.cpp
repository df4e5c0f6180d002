// Linked into every executable of the sanitized test build. LeakSanitizer's
// tracer misreads the thread-local storage that glibc gives a library first
// loaded at run time (the JPEG library under Qt's JPEG image plugin, GnuTLS
// under the print support plugin) and may crash at exit, on some machines
// only. The test build therefore links those libraries into every
// executable (the top CMakeLists.txt), so that their storage is set up at
// start. This check holds it: at exit, a library with thread-local storage
// that was not loaded at start fails the program, naming it, before the
// leak check runs.

#include <link.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string>& loadedAtStart()
{
    // Destroyed after the check, which is registered after it is made.
    static std::vector<std::string> names;
    return names;
}

int addWithTls(dl_phdr_info* info, size_t, void* names)
{
    if (info->dlpi_tls_modid != 0)
        static_cast<std::vector<std::string>*>(names)->emplace_back(info->dlpi_name ? info->dlpi_name : "");
    return 0;
}

void checkNoneLoadedLater()
{
    std::vector<std::string> now;
    dl_iterate_phdr(addWithTls, &now);
    const std::vector<std::string>& start = loadedAtStart();
    bool late = false;
    for (const std::string& name : now) {
        if (std::find(start.begin(), start.end(), name) != start.end())
            continue;
        std::fprintf(stderr,
                     "%s has thread-local storage and was first loaded at run time (by a plugin): "
                     "link it at start in the test build (CMakeLists.txt, KARSODEL_STARTUP_LIBRARIES)\n",
                     name.c_str());
        late = true;
    }
    if (late)
        _exit(1);
}

// Runs after every library the program needs is loaded, before main.
__attribute__((constructor)) void recordLoadedAtStart()
{
    dl_iterate_phdr(addWithTls, &loadedAtStart());
    std::atexit(checkNoneLoadedLater);
}

} // namespace
