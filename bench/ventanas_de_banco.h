#pragma once

#include "app/globals.h"
#include "core/Application.h"
#include "db/DataSources.h"
#include "db/Transaction.h"
#include "libros_de_banco.h"
#include "quarzext.h"
#include "services/n_administrador_de_conexiones.h"
#include "win/Responder.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

// What the benchmarks that drive the program's windows share.

// Answers every question Yes and every box OK; an error's text is printed, so a failed
// round is seen.
class SiATodo : public rt::Responder {
public:
    int answer_message_box(const rt::MessageBoxRequest& r) override
    {
        if (r.icon == rt::Icon::StopSign || r.icon == rt::Icon::Exclamation)
            std::fprintf(stderr, "%s\n", qPrintable(r.text));
        return 1;
    }
    bool answer_response_window(const rt::ResponseRequest&) override { return true; }
    void drive(rt::Window&) override {}
};

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline rt::Transaction& tr() { return *qz::transaccion(); }

// Runs and commits one statement; false after printing the database's text.
inline bool ejecutar(const QString& sql, const rt::Args& args = {})
{
    if (tr().execute(sql, args) == 0 && tr().commit() == 0)
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(tr().sql_err_text()));
    return false;
}

// The program as the window benchmarks drive it: its folders and engine in a temporary folder,
// the runtime with every question answered Yes, the connection manager, and "admin" signed in.
class ProgramaDeBanco {
public:
    QTemporaryDir dir;

    ~ProgramaDeBanco()
    {
        if (conexion_)
            conexion_->of_desconectar();
        qz::gn_conexion = nullptr;
    }

    // False, with the reason printed, when the engine cannot be set up.
    bool iniciar()
    {
        QString error;
        if (!entorno_en(dir, error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
        runtime_.emplace();
        rt::Responder::install(&usuario_);
        quarzext_load();
        conexion_.emplace();
        qz::gn_conexion = &*conexion_;
        qz::gs_usuario = QStringLiteral("admin");
        return true;
    }

    // A new empty database `nombre`.fdb in the folder, named as a data source and connected
    // instead of the one before; false with the reason printed.
    bool base_nueva(const QString& nombre)
    {
        const QString path = QDir(dir.path()).filePath(nombre + QStringLiteral(".fdb"));
        QString error;
        if (!rt::Transaction::create_database(path, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
        return base_existente(nombre, path);
    }

    // The program connected to a database file that already exists, under the data source `nombre`.
    bool base_existente(const QString& nombre, const QString& path)
    {
        if (!rt::DataSources::write({nombre, path, QStringLiteral("SYSDBA"), {}, {}})) {
            std::fprintf(stderr, "No pude escribir la fuente de datos %s\n", qPrintable(nombre));
            return false;
        }
        conexion_->of_desconectar();
        if (conexion_->of_conectar_dbparm(QStringLiteral("ConnectString='DSN=%1'").arg(nombre)) != 1) {
            std::fprintf(stderr, "%s\n", qPrintable(conexion_->of_get_mensaje()));
            return false;
        }
        return true;
    }

private:
    std::optional<rt::Application> runtime_;
    SiATodo usuario_;
    std::optional<n_administrador_de_conexiones> conexion_;
};
