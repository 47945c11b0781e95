"""The walk of recorrido_con_el_lector.sh: what a screen reader reads and presses, through the
accessibility bridge alone. Prints what it finds; exits 1 if anything is not as a reader needs."""
import sys
import time

import pyatspi

faltas = []


def decir(*partes):
    print(*partes, flush=True)


def esperar(condicion, segundos, que):
    fin = time.time() + segundos
    while time.time() < fin:
        try:
            r = condicion()
        except Exception:
            r = None
        if r:
            return r
        time.sleep(0.5)
    decir('FALLA: no apareció', que)
    sys.exit(1)


def revisar(cierto, que):
    decir(('bien: ' if cierto else 'FALLA: ') + que)
    if not cierto:
        faltas.append(que)


def programa():
    escritorio = pyatspi.Registry.getDesktop(0)
    for i in range(escritorio.childCount):
        a = escritorio.getChildAtIndex(i)
        if a and 'quarzelo' in (a.name or '').lower():
            return a
    return None


def ventanas():
    a = programa()
    return [a.getChildAtIndex(i) for i in range(a.childCount)] if a else []


def tiene(o, estado):
    return o.getState().contains(getattr(pyatspi, 'STATE_' + estado))


def acciones(o):
    try:
        a = o.queryAction()
    except NotImplementedError:
        return []
    return [a.getName(i) for i in range(a.nActions)]


def describir(o):
    estados = [e.lower() for e in ('ENABLED', 'SENSITIVE', 'MODAL', 'FOCUSED', 'SELECTED', 'SHOWING') if tiene(o, e)]
    return '%s «%s» %s %s' % (o.getRoleName(), o.name, estados, acciones(o))


def buscar(raiz, condicion, hondo=0):
    if raiz is None or hondo > 14:
        return None
    try:
        if condicion(raiz):
            return raiz
        n = raiz.childCount
    except Exception:
        return None
    for i in range(min(n, 400)):
        r = buscar(raiz.getChildAtIndex(i), condicion, hondo + 1)
        if r:
            return r
    return None


def todos(raiz, condicion):
    out = []
    buscar(raiz, lambda o: condicion(o) and out.append(o) and False)
    return out


def boton(raiz, nombre):
    return buscar(raiz, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON and (o.name or '').replace('&', '') == nombre)


def elemento_de_menu(raiz, nombre):
    return buscar(raiz, lambda o: o.getRole() == pyatspi.ROLE_MENU_ITEM and (o.name or '').split('\t')[0].strip() == nombre)


def pulsar(o):
    # Read before: what a press opens may replace it (a sheet brings its own menu).
    como = describir(o)
    a = o.queryAction()
    nombres = [a.getName(i) for i in range(a.nActions)]
    respuesta = a.doAction(nombres.index('Press'))
    decir('pulsado', como, '→', respuesta)
    return respuesta


def dialogo_activo(rol=pyatspi.ROLE_DIALOG, menos=None):
    return next((w for w in ventanas() if w.getRole() == rol and tiene(w, 'SHOWING') and tiene(w, 'ACTIVE')
                 and (menos is None or w.name != menos)), None)


def se_lee_y_se_pulsa(o, que):
    revisar(o is not None and tiene(o, 'ENABLED') and tiene(o, 'SENSITIVE') and 'Press' in acciones(o),
            que + ' se lee habilitado y se puede pulsar' + ('' if o is None else ': ' + describir(o)))


def marco():
    return next((w for w in ventanas() if w.getRole() == pyatspi.ROLE_FRAME), None)


# Sign in.
ingreso = esperar(lambda: dialogo_activo(), 180, 'la ventana de ingreso')
revisar(ingreso.name == 'Ingreso al sistema' and tiene(ingreso, 'MODAL'), 'el ingreso es un diálogo modal')
revisar(not todos(ingreso, lambda o: o.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_FORM)
                  and not o.name), 'ninguna tabla ni celda del ingreso está sin nombre')
se_lee_y_se_pulsa(boton(ingreso, 'Aceptar'), '«Aceptar» del ingreso')
pulsar(boton(ingreso, 'Aceptar'))

# Choose the company.
empresas = esperar(lambda: dialogo_activo(menos='Ingreso al sistema'), 60, 'la selección de empresa')
tabla = buscar(empresas, lambda o: o.getRole() == pyatspi.ROLE_TABLE)
revisar(tabla is not None and tabla.name == 'Empresas', 'la lista de empresas se llama «Empresas»')
pulsar(boton(empresas, 'Aceptar'))
esperar(lambda: marco() is not None and tiene(marco(), 'ENABLED') and tiene(marco(), 'ACTIVE'), 60, 'el marco')
time.sleep(2)

# The trial balance and its form.
pulsar(elemento_de_menu(marco(), 'Balance de saldos'))
forma = esperar(lambda: dialogo_activo(), 60, 'el formulario del balance')
revisar(tiene(forma, 'ENABLED') and tiene(forma, 'MODAL'), 'el formulario se lee habilitado y modal: ' + describir(forma))
for nombre in ('Aceptar', 'Cancelar'):
    se_lee_y_se_pulsa(boton(forma, nombre), '«%s» del formulario' % nombre)
elegir = todos(forma, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON and (o.name or '').startswith('Elegir'))
revisar(len(elegir) > 0, 'el formulario tiene botones «Elegir …»')
for b in elegir:
    se_lee_y_se_pulsa(b, '«%s»' % b.name)
for lista in todos(forma, lambda o: o.getRole() == pyatspi.ROLE_COMBO_BOX and tiene(o, 'SHOWING')):
    hijos = [lista.getChildAtIndex(0).getChildAtIndex(i) for i in range(lista.getChildAtIndex(0).childCount)] if lista.childCount else []
    elegidos = [h.name for h in hijos if h and tiene(h, 'SELECTED')]
    revisar(len(elegidos) == 1, 'la lista «%s» dice lo elegido: %s' % (lista.name, elegidos))
pulsar(buscar(forma, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON and o.name == 'Elegir el período inicial'))
selector = esperar(lambda: dialogo_activo(menos=forma.name), 30, 'la selección de período')
revisar(tiene(selector, 'MODAL') and tiene(selector, 'ENABLED'), 'el selector se lee habilitado y modal: ' + describir(selector))
pulsar(boton(selector, 'Cancelar'))
esperar(lambda: tiene(forma, 'ACTIVE'), 30, 'el formulario de nuevo')
pulsar(boton(forma, 'Aceptar'))

# The report's table.
def tabla_del_reporte():
    for t in todos(marco(), lambda o: o.getRole() == pyatspi.ROLE_TABLE and tiene(o, 'SHOWING')):
        if t.queryTable().nRows > 0:
            return t
    return None


reporte = esperar(tabla_del_reporte, 120, 'la tabla del balance')
t = reporte.queryTable()
columnas = [t.getColumnDescription(i) for i in range(t.nColumns)]
decir('tabla «%s»: %s, %d filas; la primera: %s' % (reporte.name, columnas, t.nRows,
                                                   [t.getAccessibleAt(0, i).name for i in range(t.nColumns)]))
revisar('Saldo final' in columnas, 'la tabla del balance da «Saldo final»')

# Leave: "Archivo › Salir", then "Sí".
comienzo = time.time()
revisar(pulsar(elemento_de_menu(marco(), 'Salir')), '«Salir» responde en cuanto se pulsa (%.1f s)' % (time.time() - comienzo))
pregunta = esperar(lambda: dialogo_activo(pyatspi.ROLE_ALERT), 60, 'la pregunta de salida')
revisar(tiene(pregunta, 'MODAL'), 'la pregunta es una alerta modal: ' + describir(pregunta))
for nombre in ('Sí', 'No'):
    se_lee_y_se_pulsa(boton(pregunta, nombre), '«%s» de la pregunta' % nombre)
revisar(tiene(marco(), 'ENABLED'), 'el marco bajo la pregunta se lee como es: ' + describir(marco()))
debajo = boton(marco(), 'Terminar')
revisar(debajo is not None and not pulsar(debajo), '«Terminar» bajo la pregunta no se pulsa')
time.sleep(1)
revisar(dialogo_activo(pyatspi.ROLE_ALERT) is not None, 'la pregunta sigue esperando su respuesta')
pulsar(boton(pregunta, 'Sí'))
if faltas:
    decir('%d falta(s)' % len(faltas))
    sys.exit(1)
decir('recorrido completo')
