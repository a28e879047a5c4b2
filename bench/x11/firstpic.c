/* firstpic.c — exec to first complete picture, as a user sees it: the screen is
 * grabbed as fast as the server allows (MIT-SHM) from the moment the program
 * is started, until it has been settled for a while; the first complete
 * picture is the earliest grab that already equals the settled screen.
 * Usage: firstpic SETTLE_MS program [args...]   (DISPLAY names the server)
 * Prints: "<ms to first complete picture> <grabs> <changed pixels>", and
 * leaves the program running; its pid goes to stderr as "pid N". */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <fcntl.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: firstpic SETTLE_MS program [args...]\n");
        return 2;
    }
    int settle = atoi(argv[1]);
    Display* d = XOpenDisplay(NULL);
    if (!d || !XShmQueryExtension(d)) {
        fprintf(stderr, "firstpic: no display with MIT-SHM\n");
        return 2;
    }
    int scr = DefaultScreen(d), w = DisplayWidth(d, scr), h = DisplayHeight(d, scr);
    XShmSegmentInfo si;
    XImage* im = XShmCreateImage(d, DefaultVisual(d, scr), DefaultDepth(d, scr), ZPixmap, NULL, &si, w, h);
    size_t bytes = (size_t)im->bytes_per_line * h;
    si.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    si.shmaddr = im->data = shmat(si.shmid, NULL, 0);
    si.readOnly = False;
    XShmAttach(d, &si);
    XSync(d, False);
    shmctl(si.shmid, IPC_RMID, NULL);

    /* Frames as hashes with their times; the screen before the start. */
    enum { kMax = 100000 };
    static uint64_t hash[kMax];
    static double when[kMax];
    XShmGetImage(d, DefaultRootWindow(d), im, 0, 0, AllPlanes);
    unsigned char* before = malloc(bytes);
    memcpy(before, im->data, bytes);

    double t0 = now_ms();
    pid_t pid = fork();
    if (pid == 0) {
        /* Not our output pipe: whoever reads it waits for its end. */
        int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, 1);
        dup2(null_fd, 2);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    fprintf(stderr, "pid %d\n", (int)pid);
    int n = 0;
    double last_change = t0;
    uint64_t prev = 0;
    while (n < kMax) {
        XShmGetImage(d, DefaultRootWindow(d), im, 0, 0, AllPlanes);
        double t = now_ms();
        uint64_t x = 1469598103934665603ull;
        const uint64_t* p = (const uint64_t*)im->data;
        for (size_t i = 0; i < bytes / 8; i++) x = (x ^ p[i]) * 1099511628211ull;
        hash[n] = x;
        when[n] = t;
        if (n == 0 || x != prev) last_change = t;
        prev = x;
        n++;
        if (t - last_change > settle && memcmp(before, im->data, bytes) != 0) break;
        if (t - t0 > 30000) break;
    }
    int first = n - 1;
    while (first > 0 && hash[first - 1] == hash[n - 1]) first--;
    long changed = 0;
    for (size_t i = 0; i < bytes; i += 4)
        if (memcmp(before + i, im->data + i, 4)) changed++;
    printf("%.1f %d %ld\n", when[first] - t0, n, changed);
    return 0;
}
