#pragma once

#include "core/Object.h"
#include "win/Window.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// What the feed fetcher and the window that waits for it share: the window to tell, the event
// to fire on it, and the outcome of the last fetch. The body stays bytes so that its reader can
// decode it by the document's own encoding.
class nvo_share_foro_rss : public rt::Object {
public:
    nvo_share_foro_rss();

    rt::WeakRef<rt::Window> iw_ventana;
    QByteArray iblb_respuesta;
    std::int16_t ii_codigo_error = 0;
    std::int16_t ii_resultado = 0;
    QString is_mensaje_error;
    QString is_evento;
};
