#pragma once

#include <QAccessible>
#include <QString>
#include <QStringList>

class QWidget;

// What a screen reader would find wrong under a widget: each control the user can reach or
// press that has no name, or is named by an internal name ("d_lineas", "idf_tipo"). One line
// per fault, naming the control by its class and object name; empty when all is well.
QStringList faltas_de_accesibilidad(QWidget* raiz);

// What a screen reader finds of a thing through the accessibility bridge, asked during a
// request of the bridge's method `metodo`: "GetState" and the like read, "DoAction" acts (the
// actions a reader may still do as it presses).
struct LecturaDelLector {
    bool habilitado = false;
    bool modal = false;
    QAccessible::Role papel = QAccessible::NoRole;
    QString nombre;
    QString valor;
    QStringList acciones;
};
LecturaDelLector leer_como_el_lector(QAccessibleInterface* a, const char* metodo = "GetState");
LecturaDelLector leer_como_el_lector(QWidget* w, const char* metodo = "GetState");
// Presses it as the bridge does.
void pulsar_como_el_lector(QAccessibleInterface* a);
// The items of a drop-down list's own list that a reader finds selected.
QStringList elegidos_de_la_lista(QAccessibleInterface* combo);
