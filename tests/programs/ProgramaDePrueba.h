#pragma once

#include "SiATodo.h"
#include "app/globals.h"
#include "core/Application.h"
#include "db/FirebirdEnvironment.h"
#include "platform/Paths.h"
#include "quarzext.h"
#include "services/n_administrador_de_conexiones.h"

#include <QApplication>

#include <cstdio>

// What a helper program the tests start needs before its own work, offscreen: the application,
// the runtime with SiATodo as its user, the data and configuration folders its first two
// arguments name, the embedded engine's environment there, and quarzext loaded. 2 when it is
// not given `argumentos` arguments, 3 when the engine's folders cannot be laid out, else 0.
class ProgramaDePrueba {
public:
    // The platform is chosen before the application reads it.
    ProgramaDePrueba(int& argc, char** argv, int argumentos)
        : qapp_((qputenv("QT_QPA_PLATFORM", "offscreen"), argc), argv)
    {
        if (argc != argumentos + 1) {
            fallo_ = 2;
            return;
        }
        rt::Responder::install(&usuario_);
        rt::Paths::set_data_dir(QString::fromLocal8Bit(argv[1]));
        rt::Paths::set_config_dir(QString::fromLocal8Bit(argv[2]));
        if (!rt::FirebirdEnvironment::prepare(rt::Paths::data_dir())) {
            fallo_ = 3;
            return;
        }
        quarzext_load();
    }

    ~ProgramaDePrueba()
    {
        if (qz::gn_conexion == &conexion_)
            qz::gn_conexion = nullptr;
    }

    int fallo() const { return fallo_; }

    // The program's connection made through `dbparm`, and admin working on `empresa`: 4, with
    // the database's text on stderr, when it cannot connect; else 0.
    int conectar(const QString& dbparm, const QString& empresa)
    {
        if (conexion_.of_conectar_dbparm(dbparm) != 1) {
            std::fprintf(stderr, "%s\n", conexion_.of_get_mensaje().toLocal8Bit().constData());
            return 4;
        }
        qz::gn_conexion = &conexion_;
        qz::gs_usuario = QStringLiteral("admin");
        qz::gs_empresa = empresa;
        return 0;
    }

private:
    QApplication qapp_;
    rt::Application runtime_;
    SiATodo usuario_;
    n_administrador_de_conexiones conexion_;
    int fallo_ = 0;
};
