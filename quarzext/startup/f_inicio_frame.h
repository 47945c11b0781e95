#pragma once

#include <QString>

namespace rt {
class Object;
}

// Called once when the frame opens: answers the moment the frame started, as
// "yyyy-MM-dd hh:mm:ss", for the program's own records. "" without a frame.
QString f_inicio_frame(rt::Object* frame);
