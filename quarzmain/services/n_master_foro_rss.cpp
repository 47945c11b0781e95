/*
 * Runs web fetches side by side and reports each through one status object. Every fetch gets a
 * request object held in a list; its callback removes it there, copies the answer into the status
 * object and fires the window's event. The status object is set before fetching and held weakly.
 */
#include "services/n_master_foro_rss.h"

#include "core/Log.h"
#include "core/Registration.h"

#include <algorithm>

n_master_foro_rss::n_master_foro_rss() { set_class_name(QStringLiteral("n_master_foro_rss")); }

n_master_foro_rss::~n_master_foro_rss() = default;

std::int16_t n_master_foro_rss::of_set_share(nvo_share_foro_rss* share)
{
    inv_share_ = share;
    return 1;
}

void n_master_foro_rss::of_set_tiempos(int resolucion, int conexion, int envio, int recepcion)
{
    tiempos_ = {resolucion, conexion, envio, recepcion};
}

std::int16_t n_master_foro_rss::of_recuperar_url(const QString& direccion)
{
    if (!inv_share_) {
        rt::log_error(QStringLiteral("n_master_foro_rss: no hay objeto de estado para la recuperación"));
        return 1;
    }
    auto peticion = std::make_unique<n_peticion_web>();
    n_peticion_web* p = peticion.get();
    peticiones_.push_back(std::move(peticion));
    p->of_set_tiempos(tiempos_[0], tiempos_[1], tiempos_[2], tiempos_[3]);
    // Bare pointers suffice here: the list owns the request, and a request that is destroyed does
    // not call back.
    p->of_get(direccion, [this, p](n_peticion_web::Resultado r) { terminar(p, std::move(r)); });
    return 1;
}

void n_master_foro_rss::terminar(n_peticion_web* peticion, n_peticion_web::Resultado r)
{
    // The request is done; it goes now, before the window's event may do anything to us.
    const auto it = std::find_if(peticiones_.begin(), peticiones_.end(),
                                 [peticion](const auto& p) { return p.get() == peticion; });
    // This destroys the request inside its own callback; the answer was passed by value and
    // survives.
    if (it != peticiones_.end())
        peticiones_.erase(it);

    nvo_share_foro_rss* share = inv_share_.get();
    // The client may have destroyed the status object during the fetch; the answer is then
    // dropped.
    if (!share)
        return;
    share->iblb_respuesta = r.cuerpo;
    share->ii_resultado = r.resultado;
    if (share->ii_resultado < 0) {
        share->ii_codigo_error = r.codigo_error;
        share->is_mensaje_error = r.texto_error;
    } else {
        share->ii_codigo_error = 0;
        share->is_mensaje_error.clear();
    }
    // Kept as the last step, since the event's handler may destroy this object.
    if (rt::Window* ventana = share->iw_ventana.get())
        ventana->trigger_event(share->is_evento);
}

RT_REGISTER_CLASS(n_master_foro_rss);
