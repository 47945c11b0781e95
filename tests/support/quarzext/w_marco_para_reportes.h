#pragma once

#include "app/globals.h"
#include "app/w_zudevirare_frame.h"
#include "core/Application.h"
#include "core/MessageObject.h"
#include "core/Value.h"
#include "reports/wr_definido.h"

#include <memory>

// The program's frame for the report tests: it closes without asking and skips its start-up
// steps, so a test opens reports in it straight away.
class w_marco_para_reportes : public w_zudevirare_frame {
public:
    w_marco_para_reportes()
    {
        ib_salir_sin_confirmar = true;
        define_event(QStringLiteral("ue_postopen"), [](const rt::Args&) { return rt::Value(); });
    }

    // One open, wide enough for the whole menu bar to show; null when it did not open.
    static rt::Window* abrir()
    {
        rt::Window* marco = rt::Window::open_instance(std::make_unique<w_marco_para_reportes>());
        if (marco)
            marco->resize(6000, 3600);
        return marco;
    }
    static void cerrar(const rt::WeakRef<rt::Window>& marco)
    {
        if (rt::Window* m = marco.get())
            m->close();
        rt::Application::process_posted();
    }
    // The frame opened on `empresa` as the administrator, as the report fixtures use it.
    static rt::Window* abrir_en(const QString& empresa)
    {
        qz::gs_empresa = empresa;
        qz::gs_usuario = QStringLiteral("admin");
        return abrir();
    }
    // The report `clase` opened from the menu of `marco` as a sheet of its own; null when no
    // new sheet opened.
    static wr_definido* abrir_reporte(rt::Window* marco, const QString& clase)
    {
        auto* frame = dynamic_cast<w_zudevirare_frame*>(marco);
        const qsizetype antes = frame->sheets().size();
        frame->of_abrir_ventana(clase);
        rt::Application::process_posted();
        if (frame->sheets().size() <= antes)
            return nullptr;
        return dynamic_cast<wr_definido*>(frame->sheets().last());
    }
    // Closes it and forgets the company and the message it left.
    static void cerrar_y_olvidar(const rt::WeakRef<rt::Window>& marco)
    {
        cerrar(marco);
        rt::Application::instance().message().clear();
        qz::gs_empresa.clear();
    }
};
