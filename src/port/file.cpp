/*
 * Wraps POSIX descriptors and mmap for reading archives. A file is read either through its
 * descriptor's own pointer or through views made from a mapping, which is itself a duplicated
 * descriptor. Each view's length is recorded when it is mapped and looked up again when it is
 * unmapped, under one lock.
 */
#include "port/file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

namespace port {
namespace {

// Live views by address, so UnmapFileView needs no length from its caller.
std::mutex g_viewsLock;
std::map<const void*, size_t> g_views;

int ToWhence(FileOrigin origin) {
    switch (origin) {
        case FileOrigin::Begin: return SEEK_SET;
        case FileOrigin::Current: return SEEK_CUR;
        case FileOrigin::End: return SEEK_END;
    }
    return SEEK_SET;
}

}  // namespace

FileHandle OpenFileForRandomRead(const std::filesystem::path& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return kNoFile;
    struct stat info;
    // Opening a directory read-only succeeds on POSIX, so the file type has to be checked after
    // the open.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return kNoFile;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    return fd;
}

void CloseFile(FileHandle file) {
    if (file != kNoFile) ::close(file);
}

int64_t SetFilePointer(FileHandle file, int64_t offset, FileOrigin origin) {
    off_t position = ::lseek(file, static_cast<off_t>(offset), ToWhence(origin));
    return position < 0 ? -1 : static_cast<int64_t>(position);
}

int64_t GetFilePointer(FileHandle file) { return SetFilePointer(file, 0, FileOrigin::Current); }

uint64_t ReadFile(FileHandle file, void* buffer, uint64_t count) {
    // read() delivers at most about 2 GiB per call and may be interrupted; loop until the
    // request is met, the file ends or a real error occurs.
    auto* out = static_cast<unsigned char*>(buffer);
    uint64_t done = 0;
    while (done < count) {
        ssize_t got = ::read(file, out + done, static_cast<size_t>(count - done));
        if (got < 0 && errno == EINTR) continue;
        // Zero is the end of the file, a negative result a real error. Both leave the loop with
        // the bytes already delivered counted, so a caller detects either by comparing the result
        // with count.
        if (got <= 0) break;
        done += static_cast<uint64_t>(got);
    }
    return done;
}

int64_t GetFileSize(FileHandle file) {
    struct stat info;
    if (::fstat(file, &info) != 0) return -1;
    return static_cast<int64_t>(info.st_size);
}

size_t MappingGranularity() {
    static const size_t granularity = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return granularity;
}

MappingHandle CreateFileMapping(FileHandle file) {
    if (file == kNoFile) return kNoMapping;
    // The duplicate is what lets the mapping outlive the caller's handle. It shares that handle's
    // file pointer, which mmap does not use.
    int copy = ::fcntl(file, F_DUPFD_CLOEXEC, 0);
    return copy < 0 ? kNoMapping : copy;
}

void CloseFileMapping(MappingHandle mapping) {
    if (mapping != kNoMapping) ::close(mapping);
}

const void* MapFileView(MappingHandle mapping, uint64_t offset, size_t count) {
    if (mapping == kNoMapping || count == 0) return nullptr;
    // An offset off the page boundary makes mmap fail and so gives null. A view made here stays
    // mapped after its mapping handle is closed.
    void* view = ::mmap(nullptr, count, PROT_READ, MAP_SHARED, mapping, static_cast<off_t>(offset));
    if (view == MAP_FAILED) return nullptr;
    std::lock_guard lock(g_viewsLock);
    g_views[view] = count;
    return view;
}

void UnmapFileView(const void* view) {
    if (!view) return;
    size_t length;
    {
        std::lock_guard lock(g_viewsLock);
        auto found = g_views.find(view);
        if (found == g_views.end()) return;
        length = found->second;
        // The entry goes before munmap: once the range is released, another thread's mmap may get
        // the same address and record it, and a later erase would remove that new entry.
        g_views.erase(found);
    }
    ::munmap(const_cast<void*>(view), length);
}

}  // namespace port
