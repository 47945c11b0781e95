#pragma once

#include "win/Window.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace rt {
class DataWindow;
}

// The ancestor of the program's sheet windows. Each sheet shows its own copy of the sheet menu
// with the user's rights applied, titles itself with its tag and the count of open sheets of
// its class ("Pólizas:2"), answers "ue_ayuda" and "ue_cerrar", and leaves the frame's list of
// open sheets when it closes, however it is closed.
//
// Descendants extend an event by defining it again and calling the ancestor's version first.
class w_zudevirare_basesheet : public rt::Window {
public:
    w_zudevirare_basesheet();
    ~w_zudevirare_basesheet() override;

    // The base text of the title; each descendant sets its own.
    const QString& tag() const { return tag_; }
    void set_tag(const QString& tag) { tag_ = tag; }
    // The menu name of the window's class in the class registry (inherited; empty: none).
    QString menu_name() const;

    // The sheet's help topic; each class gives its own (0 when it gives none).
    std::int32_t il_tema_de_ayuda = 0;

    rt::Value open(const rt::Args&);
    rt::Value close_event(const rt::Args&);
    rt::Value ue_registrar_hoja(const rt::Args&);
    rt::Value ue_ayuda(const rt::Args&);
    rt::Value ue_cerrar(const rt::Args&);

protected:
    // Makes the sheet menu the window's menu when the class names it; a class that names
    // another menu gets none here.
    void create_controls() override;
    // Hides the object's own so that the menu name can be inherited: each constructor of a
    // descendant that names its class adds it before its ancestors'.
    void set_class_name(const QString& name);
    // Called from create_controls: the window closes before its "open" runs, and the error goes
    // to the log and the error object.
    void stop_creation(const QString& error);

public:
    // Three DataWindow controls that descendants give their objects to; the report viewer
    // shows its report in dw_1.
    rt::DataWindow* dw_1() const { return dw_1_.get(); }
    rt::DataWindow* dw_2() const { return dw_2_.get(); }
    rt::DataWindow* dw_3() const { return dw_3_.get(); }

private:
    std::unique_ptr<rt::DataWindow> dw_3_;
    std::unique_ptr<rt::DataWindow> dw_2_;
    std::unique_ptr<rt::DataWindow> dw_1_;
    QString tag_;
    QStringList class_chain_;
    QString creation_error_;
};
