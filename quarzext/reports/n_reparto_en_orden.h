#pragma once

#include "db/Transaction.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Whether a reparto's helpers work on attachments of their own or on none.
enum class n_reparto_base { Propia, Ninguna };

// Numbered pieces of a report's reading (an account's lines, a period's documents) worked by
// a few helper threads, each on a read-only attachment of its own, and taken back here in
// their order. The engine reads one attachment's rows on one thread: a large book read on
// several goes several times as fast.
//
// The taker works a piece itself, on its own transaction, when no helper has taken it yet,
// so a small report is read here before a helper has even connected, and a piece a helper
// could not read (no attachment, a failed query) is read again here, where its failure is
// the taker's. While a helper is on the next piece, the taker works a later one. Helpers run
// at most `adelanto` pieces ahead of the taker, which bounds what waits in memory.
//
// Work that needs no database (sorting, writing rows) is spared the attachments: its helpers
// are given a transaction of their own that is not connected.
template <typename Pieza>
class n_reparto_en_orden {
public:
    // Works piece `numero` on `tr` into `pieza`; false on a database error (left on `tr`).
    using Trabajo = std::function<bool(rt::Transaction& tr, std::size_t numero, Pieza& pieza)>;

    using Base = n_reparto_base;

    n_reparto_en_orden(rt::Transaction& tr, std::size_t piezas, Trabajo trabajo, int ayudantes, std::size_t adelanto,
                       Base base = Base::Propia)
        : tr_(tr), trabajo_(std::move(trabajo)), listas_(piezas), estado_(piezas, Estado::Libre),
          adelanto_(std::max<std::size_t>(adelanto, 1)), base_(base)
    {
        ayudantes = int(std::min<std::size_t>(std::size_t(std::max(ayudantes, 0)), piezas > 1 ? piezas - 1 : 0));
        for (int i = 0; i < ayudantes; ++i)
            hilos_.emplace_back([this] { ayudar(); });
    }
    ~n_reparto_en_orden()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            parar_ = true;
        }
        cambio_.notify_all();
        for (std::thread& h : hilos_)
            h.join();
    }
    n_reparto_en_orden(const n_reparto_en_orden&) = delete;
    n_reparto_en_orden& operator=(const n_reparto_en_orden&) = delete;

    // The next piece in order: 0 with it in `pieza`, 100 after the last, -1 on a database
    // error (left on the taker's transaction).
    int siguiente(Pieza& pieza)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (tomada_ >= estado_.size())
                return 100;
            const std::size_t n = tomada_;
            if (estado_[n] == Estado::Lista) {
                pieza = std::move(*listas_[n]);
                listas_[n].reset();
                estado_[n] = Estado::Hecha;
                ++tomada_;
                lock.unlock();
                cambio_.notify_all();
                return 0;
            }
            if (estado_[n] == Estado::Libre || estado_[n] == Estado::Fallida) {
                // Not taken, or taken in vain: worked here.
                estado_[n] = Estado::Aqui;
                siguiente_libre_ = std::max(siguiente_libre_, n + 1);
                lock.unlock();
                pieza = Pieza();
                const bool bien = trabajo_(tr_, n, pieza);
                lock.lock();
                estado_[n] = Estado::Hecha;
                ++tomada_;
                lock.unlock();
                cambio_.notify_all();
                return bien ? 0 : -1;
            }
            if (siguiente_libre_ < estado_.size() && siguiente_libre_ < tomada_ + adelanto_) {
                // A helper is on it: a later piece is worked here meanwhile.
                const std::size_t m = siguiente_libre_++;
                estado_[m] = Estado::Aqui;
                lock.unlock();
                Pieza otra;
                const bool bien = trabajo_(tr_, m, otra);
                lock.lock();
                if (bien)
                    listas_[m].emplace(std::move(otra));
                // A failure waits for its turn, when it is worked again and answered: the
                // pieces before it are still given.
                estado_[m] = bien ? Estado::Lista : Estado::Fallida;
                continue;
            }
            cambio_.wait(lock); // a helper is on it
        }
    }

private:
    enum class Estado { Libre, Ayudante, Aqui, Lista, Fallida, Hecha };

    void ayudar()
    {
        rt::Transaction propia;
        propia.read_only = true;
        if (base_ == Base::Propia && propia.connect_like(tr_) != 0)
            return; // the taker reads it all
        for (;;) {
            std::size_t n = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                cambio_.wait(lock, [this] {
                    return parar_ || siguiente_libre_ >= estado_.size() || siguiente_libre_ < tomada_ + adelanto_;
                });
                if (parar_ || siguiente_libre_ >= estado_.size())
                    break;
                n = siguiente_libre_++;
                estado_[n] = Estado::Ayudante;
            }
            Pieza pieza;
            const bool bien = trabajo_(propia, n, pieza);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (bien)
                    listas_[n].emplace(std::move(pieza));
                estado_[n] = bien ? Estado::Lista : Estado::Fallida;
            }
            cambio_.notify_all();
            if (!bien)
                break;
        }
        propia.disconnect();
    }

    rt::Transaction& tr_;
    Trabajo trabajo_;
    std::mutex mutex_;
    std::condition_variable cambio_;
    std::vector<std::optional<Pieza>> listas_;
    std::vector<Estado> estado_;
    std::size_t siguiente_libre_ = 0; // the next piece no one has taken
    std::size_t tomada_ = 0;          // the next piece the taker takes
    std::size_t adelanto_;
    Base base_;
    bool parar_ = false;
    std::vector<std::thread> hilos_; // last: they start once the rest is in place
};
