#pragma once

#include "app/globals.h"
#include "backup/n_ajustes_de_estacion.h"
#include "backup/n_archivo_en_curso.h"
#include "backup/w_backup_firebird.h"
#include "backup/w_restore_firebird.h"
#include "dw/view/DataWindow.h"
#include "platform/Registry.h"
#include "quarzwin1/access/AccesoTest.h"
#include "settings/n_configuracion_del_programa.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "support/celdas.h"
#include "win/Keyboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

// What the backup and restore tests share: the demo books with the program's connection, the
// administrator signed in, a home and a station key of their own, and a gbak stand-in that
// records its arguments, its Firebird variables and its standard input, writes a partial file
// where gbak would (or copies the file it is told to), and ends with the code it is told.
namespace backup {

inline QString leer(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

inline void escribir(const QString& path, const QByteArray& texto)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto);
}

class VentanasDeBackup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        home_ = qgetenv("HOME");
        qputenv("HOME", dir_.filePath(QStringLiteral("casa")).toUtf8());
        QDir().mkpath(dir_.filePath(QStringLiteral("casa")));
        olvidar_estacion();
        qz::gs_usuario = QStringLiteral("admin");
        QDir().mkpath(carpeta(u"gbak"));
        escribir(programa(), QByteArray("#!/bin/sh\n"
                                        "d='") + carpeta(u"gbak").toUtf8() + QByteArray("'\n"
                                        "printf '%s\\n' \"$@\" > \"$d/argumentos\"\n"
                                        "printf '%s\\n%s\\n' \"$FIREBIRD\" \"$FIREBIRD_LOCK\" > \"$d/entorno\"\n"
                                        "cat > \"$d/entrada\"\n"
                                        "for ultimo; do :; done\n"
                                        "if [ -f \"$d/copia\" ]; then cp \"$(cat \"$d/copia\")\" \"$ultimo\"; "
                                        "else echo parcial > \"$ultimo\"; fi\n"
                                        "[ -f \"$d/espera\" ] && sleep \"$(cat \"$d/espera\")\"\n"
                                        "codigo=$(cat \"$d/codigo\" 2>/dev/null || echo 0)\n"
                                        "[ \"$codigo\" = 0 ] || echo 'gbak: ERROR:la copia falló' >&2\n"
                                        "[ \"$codigo\" = 0 ] || echo 'gbak:Exiting before completion due to errors' >&2\n"
                                        "exit \"$codigo\"\n"));
        QFile::setPermissions(programa(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override
    {
        rt::Keyboard::release_all();
        olvidar_estacion();
        qputenv("HOME", home_);
    }

    static void olvidar_estacion()
    {
        rt::Registry::remove_key(n_configuracion_del_programa::actual().clave_de_registro(qz::gs_clave_estacion));
    }
    static std::optional<QString> estacion(const QString& valor)
    {
        return rt::Registry::get(n_configuracion_del_programa::actual().clave_de_registro(qz::gs_clave_estacion), valor);
    }
    static void guardar_estacion(const QString& valor, const QString& dato)
    {
        rt::Registry::set(n_configuracion_del_programa::actual().clave_de_registro(qz::gs_clave_estacion), valor, dato);
    }

    QString carpeta(QStringView nombre) const { return dir_.filePath(nombre.toString()); }
    QString programa() const { return carpeta(u"gbak/gbak"); }
    // What the stand-in recorded; empty when it never ran.
    QStringList argumentos() const { return leer(carpeta(u"gbak/argumentos")).split(u'\n', Qt::SkipEmptyParts); }
    QString entrada() const { return leer(carpeta(u"gbak/entrada")); }
    QStringList entorno() const { return leer(carpeta(u"gbak/entorno")).split(u'\n', Qt::SkipEmptyParts); }
    bool corrio() const { return QFile::exists(carpeta(u"gbak/argumentos")); }
    // Forgets the stand-in's last run and the files of the runs before.
    void olvidar_corrida() const
    {
        for (const char16_t* f : {u"gbak/argumentos", u"gbak/entrada", u"gbak/espera"})
            QFile::remove(carpeta(f));
        for (const char16_t* d : {u"copias", u"restaurados"})
            QDir(carpeta(d)).removeRecursively();
    }
    void terminar_con(int codigo) const { escribir(carpeta(u"gbak/codigo"), QByteArray::number(codigo)); }
    // The stand-in writes a copy of `archivo` where gbak would write.
    void copiar(const QString& archivo) const { escribir(carpeta(u"gbak/copia"), archivo.toUtf8()); }
    // Where gbak writes a file until it is complete.
    static QString en_curso(const QString& archivo)
    {
        return archivo + u'.' + n_archivo_en_curso::of_equipo() + u'.' + QString::number(QCoreApplication::applicationPid()) +
               QStringLiteral(".incompleto");
    }
    void tardar(const char* segundos) const { escribir(carpeta(u"gbak/espera"), segundos); }

    template <class W>
    W* abrir(const char* clase)
    {
        auto* w = dynamic_cast<W*>(rt::Window::open(QString::fromLatin1(clase)));
        EXPECT_NE(w, nullptr);
        return w;
    }
    static QString celda(rt::Window* w, const char16_t* columna)
    {
        return dynamic_cast<w_herramienta_gbak*>(w)->dw_1()->get_item_string(1, columna);
    }
    static void poner(rt::Window* w, const char* columna, const QString& dato)
    {
        EXPECT_TRUE(escribir_en_celda(*dynamic_cast<w_herramienta_gbak*>(w)->dw_1(), 1, QString::fromLatin1(columna), dato));
    }
    // A click on a button drawn in the form.
    static void boton_del_formulario(rt::Window* w, const char* nombre)
    {
        rt::DataWindow& dw = *dynamic_cast<w_herramienta_gbak*>(w)->dw_1();
        User::click_at(dw, User::object(dw, QString::fromLatin1(nombre)));
    }
    // Ctrl+Shift+Q held down as the user holds them, around `accion`.
    static void con_acorde(rt::Window* w, const std::function<void()>& accion)
    {
        const int teclas[] = {Qt::Key_Control, Qt::Key_Shift, Qt::Key_Q};
        for (int t : teclas) {
            QKeyEvent abajo(QEvent::KeyPress, t, Qt::ControlModifier | Qt::ShiftModifier);
            QApplication::sendEvent(w->widget(), &abajo);
        }
        accion();
        for (int t : teclas) {
            QKeyEvent arriba(QEvent::KeyRelease, t, Qt::NoModifier);
            QApplication::sendEvent(QApplication::instance(), &arriba);
        }
    }

    QTemporaryDir dir_;
    QByteArray home_;
    ConexionDePrueba conexion_;
};

} // namespace backup
