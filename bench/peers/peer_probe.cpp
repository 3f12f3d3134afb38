// peer_probe: runs one visual-novel program on the X display of $DISPLAY and measures it
// from outside, the same way for every engine, so the numbers of different programs can
// stand side by side.
//
//   peer_probe RRGGBB [--click X,Y] -- PROGRAM ARGS...
//   peer_probe --picture RRGGBB FILE.png      writes the 800 × 600 picture of the games
//
// The program shows an 800 × 600 picture of the solid colour RRGGBB, types three lines of
// text over it and waits for a click.  The probe execs it and then, reading the screen
// every 2 ms (XGetImage of the root window, every 4th pixel of every 4th row):
//   first change   the first screen that differs from the one before the exec;
//   first picture  the first screen on which 40 % of an 800 × 600 area shows the colour;
//   typing CPU     its CPU share (its threads' run time, of one core) over the second after the
//                  picture appeared (the text is typed then);
//   idle CPU       its CPU share over 10 s from 5 s after the picture, waiting for a click;
//   peak memory    VmHWM at the end.
// With --click the first picture is a screen before the story (a logo): once it has gone
// and the screen has stood still for half a second (a menu waiting), the probe clicks at
// X,Y of the picture's area (XTest), and the picture found after that starts the typing
// and idle measures.
// Prints "first_change_ms first_picture_ms typing_cpu_percent idle_cpu_percent
// peak_kib" on one line (-1 for what was not seen), the program's output in its own log.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStride = 4;
constexpr int kPictureWidth = 800, kPictureHeight = 600;
constexpr double kPictureShare = 0.4;
constexpr int kTolerance = 24;  // per channel: scaling and dithering of the peers

struct ScreenSamples {
    int width = 0, height = 0;
    std::vector<uint32_t> samples;  // 0xRRGGBB, every kStride-th pixel and row
};

ScreenSamples Grab(Display* display) {
    ScreenSamples screen;
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) return screen;
    screen.width = attributes.width / kStride;
    screen.height = attributes.height / kStride;
    screen.samples.resize(size_t(screen.width) * screen.height);
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            screen.samples[size_t(y) * screen.width + x] = uint32_t(XGetPixel(image, x * kStride, y * kStride)) & 0xFFFFFF;
    XDestroyImage(image);
    return screen;
}

bool Near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > kTolerance) return false;
    return true;
}

// The top-left of the picture's area when enough of the screen shows the colour.
std::optional<std::pair<int, int>> FindPicture(const ScreenSamples& screen, uint32_t colour) {
    size_t matches = 0;
    int left = screen.width, top = screen.height;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            if (Near(screen.samples[size_t(y) * screen.width + x], colour)) {
                ++matches;
                left = std::min(left, x);
                top = std::min(top, y);
            }
    const size_t needed = size_t(kPictureShare * (kPictureWidth / kStride) * (kPictureHeight / kStride));
    if (matches < needed) return std::nullopt;
    return std::make_pair(left * kStride, top * kStride);
}

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// CPU time of `pid` in nanoseconds, the sum of its threads' run times from
// /proc/PID/task/*/schedstat; -1 when it is gone.  The clock-tick counts of /proc/PID/stat
// move in steps of 10 ms, a whole percent of a one-second span, too coarse for programs
// that use a few percent of a core; the scheduler's run times are exact.  A thread that
// ends inside a span takes its time with it, which the games measured here do not do
// while they type or wait (their threads live as long as the program).
long long CpuNanoseconds(pid_t pid) {
    std::error_code error;
    long long total = 0;
    bool any = false;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        long long runNanoseconds = 0;
        if (schedstat >> runNanoseconds) {
            total += runNanoseconds;
            any = true;
        }
    }
    return any ? total : -1;
}

double CpuShare(pid_t pid, std::chrono::milliseconds span) {
    const long long before = CpuNanoseconds(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(span);
    const long long after = CpuNanoseconds(pid);
    if (before < 0 || after < 0) return -1;
    const double seconds = Milliseconds(start, Clock::now()) / 1000;
    return 100.0 * double(after - before) / 1e9 / seconds;
}

long PeakKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Waits (reading the screen) until the picture shows; its area's top-left, or nothing
// after `limit`.
std::optional<std::pair<int, int>> AwaitPicture(Display* display, uint32_t colour, const ScreenSamples& before,
                                                Clock::time_point start, double limitMs, double* firstChangeMs) {
    while (Milliseconds(start, Clock::now()) < limitMs) {
        const ScreenSamples now = Grab(display);
        if (firstChangeMs != nullptr && *firstChangeMs < 0 && now.samples != before.samples)
            *firstChangeMs = Milliseconds(start, Clock::now());
        if (auto place = FindPicture(now, colour)) return place;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
}

// Waits until the picture has gone and the screen has stayed the same for half a second
// (the menu after the logo is up and waiting).
void AwaitStillScreen(Display* display, uint32_t colour, Clock::time_point start, double limitMs) {
    ScreenSamples last = Grab(display);
    auto since = Clock::now();
    while (Milliseconds(start, Clock::now()) < limitMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ScreenSamples now = Grab(display);
        if (now.samples != last.samples || FindPicture(now, colour)) {
            last = std::move(now);
            since = Clock::now();
        } else if (Milliseconds(since, Clock::now()) >= 500) {
            return;
        }
    }
}

void Click(Display* display, int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, 0);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    XTestFakeButtonEvent(display, 1, True, 0);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    XTestFakeButtonEvent(display, 1, False, 0);
    XFlush(display);
}

int WritePicture(uint32_t colour, const char* path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kPictureWidth;
    image.height = kPictureHeight;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels;
    for (int i = 0; i < kPictureWidth * kPictureHeight; ++i)
        pixels.insert(pixels.end(), {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)});
    if (png_image_write_to_file(&image, path, 0, pixels.data(), 0, nullptr)) return 0;
    std::fprintf(stderr, "peer_probe: cannot write %s\n", path);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--picture") == 0)
        return WritePicture(uint32_t(std::strtoul(argv[2], nullptr, 16)), argv[3]);
    int separator = 0;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--") == 0) separator = i;
    if (separator < 2 || separator + 1 >= argc) {
        std::fprintf(stderr, "usage: peer_probe RRGGBB [--click X,Y] -- PROGRAM ARGS...\n");
        return 2;
    }
    const uint32_t colour = uint32_t(std::strtoul(argv[1], nullptr, 16));
    std::optional<std::pair<int, int>> click;
    if (separator >= 4 && std::strcmp(argv[2], "--click") == 0) {
        int x = 0, y = 0;
        if (std::sscanf(argv[3], "%d,%d", &x, &y) == 2) click = std::make_pair(x, y);
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "peer_probe: cannot open the display\n");
        return 2;
    }
    const ScreenSamples before = Grab(display);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[separator + 1], argv + separator + 1);
        std::perror("peer_probe: exec");
        _exit(127);
    }
    double firstChange = -1, firstPicture = -1, typing = -1, idle = -1;
    auto place = AwaitPicture(display, colour, before, start, 30000, &firstChange);
    if (place) {
        firstPicture = Milliseconds(start, Clock::now());
        if (click) {
            AwaitStillScreen(display, colour, Clock::now(), 30000);  // the logo's hold, the title's fade
            Click(display, place->first + click->first, place->second + click->second);
            const ScreenSamples title = Grab(display);
            place = AwaitPicture(display, colour, title, Clock::now(), 30000, nullptr);
        }
    }
    if (place) {
        typing = CpuShare(pid, std::chrono::milliseconds(1000));
        std::this_thread::sleep_for(std::chrono::seconds(4));
        idle = CpuShare(pid, std::chrono::milliseconds(10000));
    }
    const long peak = PeakKib(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(display);
    std::printf("%.1f %.1f %.2f %.2f %ld\n", firstChange, firstPicture, typing, idle, peak);
    return place ? 0 : 1;
}
