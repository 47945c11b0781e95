#pragma once

#include "core/Object.h"
#include "services/n_peticion_web.h"
#include "services/nvo_share_foro_rss.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Fetches one web document by its address and tells a waiting window through a status object:
// it writes the body, the result and the error into it, then fires the status object's event
// on its window, after success and failure alike. The fetch never blocks the thread: the event
// comes from the event loop once the answer is in or a time-out has run out.
//
// The status object belongs to the client. Destroying the fetcher cancels its fetches in
// flight; they then report nothing.
class n_master_foro_rss : public rt::Object {
public:
    // Name look-up, connection, sending and receiving, in milliseconds.
    static constexpr std::array<int, 4> tiempos_por_omision{0, 120000, 120000, 60000};

    n_master_foro_rss();
    ~n_master_foro_rss() override;

    std::int16_t of_set_share(nvo_share_foro_rss* share);
    // Starts fetching the address and answers 1 at once. Without a status object nothing is
    // fetched.
    std::int16_t of_recuperar_url(const QString& direccion);
    // Other limits than the usual ones, for the fetches that start from now on.
    void of_set_tiempos(int resolucion, int conexion, int envio, int recepcion);

    nvo_share_foro_rss* inv_share() const { return inv_share_.get(); }

private:
    void terminar(n_peticion_web* peticion, n_peticion_web::Resultado resultado);

    rt::WeakRef<nvo_share_foro_rss> inv_share_;
    std::array<int, 4> tiempos_ = tiempos_por_omision;
    std::vector<std::unique_ptr<n_peticion_web>> peticiones_;
};
