#pragma once

#include "win/Window.h"

#include <QString>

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
    // The class of the sheet's menu.
    const QString& menu_name() const { return menu_name_; }

    // The sheet's help topic; each class gives its own (0 when it gives none).
    std::int32_t il_tema_de_ayuda = 0;

    rt::Value open(const rt::Args&);
    rt::Value close_event(const rt::Args&);
    rt::Value ue_registrar_hoja(const rt::Args&);
    rt::Value ue_ayuda(const rt::Args&);
    rt::Value ue_cerrar(const rt::Args&);

protected:
    // A sheet that shows another menu class (the report viewer's).
    explicit w_zudevirare_basesheet(const QString& menu_name);
    void create_controls() override;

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
    QString menu_name_;
};
