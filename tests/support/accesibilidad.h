#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// What a screen reader would find wrong under a widget: each control the user can reach or
// press that has no name, or is named by an internal name ("d_lineas", "idf_tipo"). One line
// per fault, naming the control by its class and object name; empty when all is well.
QStringList faltas_de_accesibilidad(QWidget* raiz);
