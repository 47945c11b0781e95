#pragma once

#include "OpcionesDeLibros.h"
#include "db/FirebirdEnvironment.h"
#include "db/Transaction.h"
#include "platform/Paths.h"
#include "schema/GeneradorDeLibros.h"
#include "schema/f_revisar_base_de_datos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

// The schema and a generated company of `lineas` lines over `anos` years in a new database,
// committed: the seconds the generator took, or nothing with the reason in error.
inline std::optional<double> libros_de_banco(rt::Transaction& tr, int anos, std::int64_t lineas,
                                             qz::GeneradorDeLibros::Resultado& r, QString& error)
{
    if (!qz::aplicar_migraciones(tr, -1, &error))
        return std::nullopt;
    qz::GeneradorDeLibros::Opciones o;
    o.anos = anos;
    o.lineas = lineas;
    QElapsedTimer t;
    t.start();
    if (!qz::GeneradorDeLibros::generar(tr, o, &error, &r) || tr.commit() != 0) {
        error += tr.sql_err_text();
        return std::nullopt;
    }
    return t.elapsed() / 1000.0;
}

// The program's data and settings folders inside `dir`, and the embedded engine set up there.
inline bool entorno_en(const QTemporaryDir& dir, QString& error)
{
    rt::Paths::set_data_dir(dir.path() + QStringLiteral("/data"));
    rt::Paths::set_config_dir(dir.path() + QStringLiteral("/config"));
    return rt::FirebirdEnvironment::prepare(rt::Paths::data_dir(), &error);
}

// The number given after `nombre` on the command line ("--rondas 5"), or `si_no`.
inline std::int64_t opcion(const QStringList& args, const char* nombre, std::int64_t si_no)
{
    const qsizetype i = args.indexOf(QString::fromLatin1(nombre));
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toLongLong() : si_no;
}

// The generated books of the options, connected in `tr`: the engine set up in `dir`, the
// database the options name or `nombre` in `dir`; a file that does not exist yet is created and
// generated first, and its figures printed. False, with the reason printed, on failure.
inline bool abrir_o_generar_libros(rt::Transaction& tr, const QTemporaryDir& dir, const OpcionesDeLibros& o,
                                   const QString& nombre)
{
    QString error;
    if (!rt::FirebirdEnvironment::prepare(dir.path(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    const QString ruta = o.base.isEmpty() ? QDir(dir.path()).filePath(nombre) : o.base;
    const bool generar = !QFileInfo::exists(ruta);
    if (generar && !rt::Transaction::create_database(ruta, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    tr.database = ruta;
    if (tr.connect() != 0) {
        std::fprintf(stderr, "%s\n", qPrintable(tr.sql_err_text()));
        return false;
    }
    if (!generar)
        return true;
    qz::GeneradorDeLibros::Resultado r;
    const std::optional<double> s = libros_de_banco(tr, o.anos, o.lineas, r, error);
    if (!s) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    std::printf("libros: %lld líneas, %lld documentos en %.1f s\n", static_cast<long long>(r.lineas),
                static_cast<long long>(r.documentos), *s);
    return true;
}

// The same for the benchmarks of one report over one generated year unless --anos says more.
inline bool abrir_o_generar_un_ano(rt::Transaction& tr, const QTemporaryDir& dir, const QStringList& args,
                                   const QString& nombre)
{
    auto opciones = OpcionesDeLibros::leer(args, 1);
    if (opciones.anos == 5)
        opciones.anos = 1;
    return abrir_o_generar_libros(tr, dir, opciones, nombre);
}
