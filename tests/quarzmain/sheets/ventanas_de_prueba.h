#pragma once

#include "app/w_zudevirare_frame.h"
#include "sheets/w_zudevirare_basesheet.h"
#include "win/UserObject.h"
#include "win/Window.h"

#include <QStringList>

#include <functional>
#include <memory>

// The program's frame without its start-up routine (no database), closing without asking.
class w_marco_de_hojas : public w_zudevirare_frame {
public:
    w_marco_de_hojas();
};

// What the test sheets saw, kept outside them since they are gone when it is read.
struct RegistroDeHojas {
    // At each sheet's close, after the ancestor's code: the open sheets the frame still lists.
    QList<int> hojas_al_cerrar;
    int titulos_puestos = 0;
    static RegistroDeHojas& instancia();
    void limpiar() { *this = RegistroDeHojas(); }
};

// A sheet with a tag and two slots under its menu's File > m_new, as the frame menu may have;
// it extends close and the title step to write down what they saw.
class w_hoja_de_prueba : public w_zudevirare_basesheet {
public:
    w_hoja_de_prueba();

protected:
    void create_controls() override;
};

// A sheet class with no tag and a help topic that has no page.
class w_hoja_sin_tag : public w_zudevirare_basesheet {
public:
    w_hoja_sin_tag();
};

// Registers the test sheet classes by name, for the frame to open them.
void registrar_hojas_de_prueba();

// A window that answers the named events by writing each down as it runs.
class w_receptor : public rt::Window {
public:
    explicit w_receptor(const QStringList& eventos);
    QStringList recibidos;
};

// A window holding one bar, made by class name, placed and constructed as the program's windows
// do: `al_construir` is the window's extension of the bar's constructor.
class w_con_barra : public w_receptor {
public:
    w_con_barra(const QString& clase_de_barra, const QStringList& eventos,
                std::function<void(rt::UserObject&)> al_construir = {});
    ~w_con_barra() override;

    rt::UserObject* barra() const { return barra_.get(); }
    template <class T>
    T& barra_como() const
    {
        return dynamic_cast<T&>(*barra_);
    }

protected:
    void create_controls() override;

private:
    QString clase_;
    std::function<void(rt::UserObject&)> al_construir_;
    std::unique_ptr<rt::UserObject> barra_;
};
