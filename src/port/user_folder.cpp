// port/user_folder.cpp — the per-user folder, the program's folder and the one-instance
// lock.
//
// The folder is SDL's preference path for the organisation "glimmerfen" and the
// application "tamsel_rodad" (~/.local/share/glimmerfen/tamsel_rodad/), or the folder of
// --user-dir.  The lock is an flock(2) advisory lock on "tamsel.lock" in that folder: the
// kernel drops it when the process ends however it ends, so a crash never leaves a stale
// lock behind (a pid file would).
#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "port/port_internal.h"

namespace port {
namespace {

std::string g_override;      // the --user-dir folder, ending in '/', or empty
int g_lockFd = -1;           // the open lock file while we hold the lock

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

namespace internal {

void SetUserFolderOverride(const std::string& folder) {
    g_override = folder.empty() ? std::string() : WithSlash(folder);
}

void ReleaseInstanceLock() {
    if (g_lockFd < 0) return;
    ::close(g_lockFd);  // closing the descriptor drops the flock
    g_lockFd = -1;
}

}  // namespace internal

std::string UserFolder() {
    if (!g_override.empty()) {
        std::error_code error;
        std::filesystem::create_directories(g_override, error);
        if (error || !std::filesystem::is_directory(g_override)) {
            internal::Report("cannot make the user folder '%s': %s", g_override.c_str(),
                             error ? error.message().c_str() : "not a folder");
            return {};
        }
        return g_override;
    }
    char* path = SDL_GetPrefPath("glimmerfen", "tamsel_rodad");  // made if missing
    if (!path) {
        internal::Report("no user folder: %s", SDL_GetError());
        return {};
    }
    std::string folder = WithSlash(path);
    SDL_free(path);
    return folder;
}

std::string ProgramFolder() {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        internal::Report("cannot find the program's folder: %s", error.message().c_str());
        return {};
    }
    return WithSlash(executable.parent_path().string());
}

bool AcquireInstanceLock() {
    if (g_lockFd >= 0) return true;
    std::string folder = UserFolder();
    if (folder.empty()) return true;  // nowhere to lock: let the one instance run
    std::string path = folder + "tamsel.lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A lock that cannot be made must not keep the game from starting.
        internal::Report("cannot open the instance lock '%s': %s", path.c_str(), std::strerror(errno));
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            internal::Report("another instance is running (lock '%s' is held)", path.c_str());
            return false;
        }
        internal::Report("cannot lock '%s': %s", path.c_str(), std::strerror(error));
        return true;
    }
    g_lockFd = fd;
    return true;
}

}  // namespace port
