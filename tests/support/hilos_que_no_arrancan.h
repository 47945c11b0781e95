#pragma once

// While one lives, the threads that the thread that made it starts fail to start after the
// first `arrancan` (pthread_create answers EAGAIN, as when the system has no more to give):
// what the program does then, tried without exhausting the machine. Threads other threads
// start (the engine's, Qt's) start as always.
class HilosQueNoArrancan {
public:
    explicit HilosQueNoArrancan(int arrancan = 0);
    ~HilosQueNoArrancan();
    HilosQueNoArrancan(const HilosQueNoArrancan&) = delete;
    HilosQueNoArrancan& operator=(const HilosQueNoArrancan&) = delete;

private:
    int antes_;
};
