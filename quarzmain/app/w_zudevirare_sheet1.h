#pragma once

#include "sheets/w_zudevirare_basesheet.h"

// An empty sheet template: the base sheet and nothing more.
class w_zudevirare_sheet1 : public w_zudevirare_basesheet {
public:
    w_zudevirare_sheet1() { set_class_name(QStringLiteral("w_zudevirare_sheet1")); }
};
