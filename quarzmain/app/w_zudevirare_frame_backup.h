#pragma once

#include "app/w_zudevirare_frame.h"

namespace rt {
class DataWindow;
}

// An older frame window: the frame's menu and sheets, with a news list inside the frame in place
// of the side windows, a shorter start-up and company selection, a simpler rights rule and no
// toolbar settings. Nothing in the program opens it.
class w_zudevirare_frame_backup : public w_zudevirare_frame {
public:
    w_zudevirare_frame_backup();
    ~w_zudevirare_frame_backup() override;

    rt::DataWindow* dw_m() const { return dw_m_.get(); }

    rt::Value open_backup(const rt::Args&);
    rt::Value postopen_backup(const rt::Args&);
    rt::Value seleccionar_empresa_backup(const rt::Args&);
    rt::Value resize_backup(const rt::Args&);
    rt::Value ue_abrir_ventana_fija(const rt::Args&);
    rt::Value ue_noticias_toggle(const rt::Args&);

protected:
    void create_controls() override;

private:
    std::unique_ptr<rt::DataWindow> dw_m_;
};
