/*
 * Finds out what holds up an event loop by sampling its thread's stack from a signal handler.
 * Three parties share the object's members: a Qt timer on the observed thread refreshes a time
 * mark, a watcher thread compares that mark with the clock and numbers the stalls, and the
 * handler, on the observed thread, stores raw addresses in a preallocated array. Naming addresses
 * allocates memory and starts processes, so it is left to informar, which groups the samples by
 * stall and by identical stack.
 */
#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <dlfcn.h>
#include <execinfo.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

// What the window's thread was doing while it was late: a timer of that thread marks every
// 10 ms that it ran; another thread, once the mark is older than `umbral_ms`, interrupts it
// every 5 ms with a signal whose handler takes its stack. report() prints each stall's stacks,
// the most frequent first, named by addr2line (the benchmark is built with line tables).
// Made on the window's thread; one at a time.
class MuestrasDelHilo {
public:
    explicit MuestrasDelHilo(int umbral_ms) : umbral_(umbral_ms), hilo_(pid_t(syscall(SYS_gettid)))
    {
        // The handler is a static function that receives only the signal number, so it reaches the
        // object through this pointer.
        actual_ = this;
        void* calentar[4];
        backtrace(calentar, 4); // loads the unwinder here, not inside the handler
        struct sigaction sa {};
        sa.sa_handler = &MuestrasDelHilo::al_llegar;
        // System calls of the observed thread that can be resumed go on after a sample instead of
        // failing with EINTR.
        sa.sa_flags = SA_RESTART;
        sigemptyset(&sa.sa_mask);
        sigaction(senal(), &sa, nullptr);
        // The first mark has to precede the watcher: against the initial 0 the clock would look
        // like one long stall.
        ultimo_ = ahora();
        QObject::connect(&reloj_, &QTimer::timeout, [this] { ultimo_ = ahora(); });
        reloj_.start(10);
        vigia_ = std::thread([this] { vigilar(); });
    }
    ~MuestrasDelHilo()
    {
        // Joining the watcher ends the sending before the handler is replaced. A signal still
        // pending is then ignored, whereas the default action of a real-time signal would end the
        // process.
        fin_ = true;
        vigia_.join();
        signal(senal(), SIG_IGN);
        actual_ = nullptr;
    }
    MuestrasDelHilo(const MuestrasDelHilo&) = delete;
    MuestrasDelHilo& operator=(const MuestrasDelHilo&) = delete;

    // Each stall of the thread (its length in ms and when it began) with its stacks.
    void informar(std::FILE* f) const
    {
        // The counter keeps rising after the array is full, so it is cut to the samples really
        // stored.
        const int n = std::min(cuantas_.load(), int(k_capacidad));
        std::map<int, std::vector<int>> por_hueco;
        for (int i = 0; i < n; ++i)
            por_hueco[muestras_[i].hueco].push_back(i);
        for (const auto& [hueco, indices] : por_hueco) {
            const Hueco& h = huecos_[std::size_t(hueco) % huecos_.size()];
            std::fprintf(f, "--- hueco de %lld ms desde los %lld ms: %zu muestras\n", static_cast<long long>(h.hasta - h.desde),
                         static_cast<long long>(h.desde - inicio_), indices.size());
            std::map<std::vector<void*>, int> pilas;
            // The first two frames are the handler and the signal return code, not the stalled
            // work. The max keeps the range empty, not reversed, when fewer than two were taken.
            for (int i : indices)
                ++pilas[std::vector<void*>(muestras_[i].pc + 2, muestras_[i].pc + std::max(2, muestras_[i].marcos))];
            std::vector<std::pair<int, std::vector<void*>>> orden;
            for (const auto& [pila, veces] : pilas)
                orden.emplace_back(veces, pila);
            std::sort(orden.rbegin(), orden.rend());
            if (orden.size() > 6)
                orden.resize(6);
            for (const auto& [veces, pila] : orden)
                std::fprintf(f, "  %d×\n%s", veces, nombrar(pila).c_str());
        }
        std::fflush(f);
    }

private:
    static constexpr std::size_t k_capacidad = 4096;
    static constexpr int k_marcos = 40;
    struct Muestra {
        void* pc[k_marcos];
        int marcos;
        int hueco;
    };
    struct Hueco {
        std::int64_t desde = 0, hasta = 0;
    };

    static int senal() { return SIGRTMIN + 5; }
    static std::int64_t ahora()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    static void al_llegar(int)
    {
        MuestrasDelHilo* m = actual_;
        if (!m)
            return;
        // Takes a slot of its own for each sample; from number 4096 on samples are counted but not
        // stored.
        const int i = m->cuantas_.fetch_add(1);
        if (i >= int(k_capacidad))
            return;
        Muestra& s = m->muestras_[std::size_t(i)];
        s.hueco = m->hueco_actual_.load();
        s.marcos = backtrace(s.pc, k_marcos);
    }
    void vigilar()
    {
        inicio_ = ahora();
        bool tarde = false;
        while (!fin_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const std::int64_t t = ahora(), u = ultimo_.load();
            // With a threshold of 50 and the last mark at 1000, the stall opens at the first check
            // from 1051 on, yet it is recorded as beginning at 1000. Later late checks keep its
            // number and only move its end, until a fresh mark closes it.
            if (t - u > umbral_) {
                if (!tarde) {
                    tarde = true;
                    hueco_actual_ = ++huecos_vistos_;
                }
                huecos_[std::size_t(hueco_actual_.load()) % huecos_.size()] = {u, t};
                // tgkill aims at the one observed thread; a signal sent to the process could be
                // handled on another, whose stack would be sampled instead.
                syscall(SYS_tgkill, getpid(), hilo_, senal());
            } else {
                tarde = false;
            }
        }
    }
    // The frames, each as addr2line names it (once each).
    std::string nombrar(const std::vector<void*>& pila) const
    {
        std::string r;
        for (std::size_t k = 0; k < pila.size() && k < 22; ++k) {
            // Names are kept per address, so addr2line runs once for an address however many
            // stacks contain it.
            auto [donde, nuevo] = nombres_.try_emplace(pila[k]);
            std::string& nombre = donde->second;
            if (nuevo) {
                Dl_info info{};
                if (dladdr(pila[k], &info) && info.dli_fname) {
                    // A return address points just past its call, so one byte less falls inside
                    // the calling instruction and gives that line, not the next.
                    const auto desplazamiento =
                        reinterpret_cast<std::uintptr_t>(pila[k]) - reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
                    char orden[1200];
                    std::snprintf(orden, sizeof orden, "addr2line -f -C -s -e '%s' 0x%zx 2>/dev/null", info.dli_fname,
                                  static_cast<std::size_t>(desplazamiento));
                    if (std::FILE* p = popen(orden, "r")) {
                        char linea[1000];
                        while (std::fgets(linea, sizeof linea, p)) {
                            std::string l(linea);
                            nombre += l.substr(0, l.find('\n')) + " ";
                        }
                        pclose(p);
                    }
                    if (nombre.size() > 200)
                        nombre.resize(200);
                }
                if (nombre.empty())
                    nombre.push_back('?');
            }
            r += "    " + nombre + "\n";
        }
        return r;
    }

    const int umbral_;
    const pid_t hilo_;
    QTimer reloj_;
    std::thread vigia_;
    std::atomic<bool> fin_{false};
    std::atomic<std::int64_t> ultimo_{0};
    std::int64_t inicio_ = 0;
    std::atomic<int> hueco_actual_{0};
    int huecos_vistos_ = 0;
    std::array<Hueco, 256> huecos_{};
    std::atomic<int> cuantas_{0};
    std::array<Muestra, k_capacidad> muestras_{};
    mutable std::map<void*, std::string> nombres_;
    static inline MuestrasDelHilo* actual_ = nullptr;
};
