#include "reports/wr_definido.h"

#include "app/globals.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "core/ClassRegistry.h"
#include "core/MessageObject.h"
#include "db/DbErrorText.h"
#include "db/Transaction.h"
#include "dw/DataStore.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwCodeTable.h"
#include "dw/view/DwProgress.h"
#include "reports/f_aviso_de_cierre.h"
#include "reports/f_pedir_parametros.h"
#include "reports/n_archivo_de_reporte.h"
#include "services/f_derechos_en_menu.h"
#include "services/n_parametros_de_reportes.h"
#include "win/KeepWindows.h"
#include "win/MessageBox.h"

#include <QDate>
#include <QMap>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace {

// A definition's initial date as of today, written as the form takes a date from a report:
// "{hoy}", "{primero_del_mes}"; any other text as it is.
QString inicial_del_dia(const QString& inicial)
{
    const QDate hoy = rt::Clock::today();
    if (inicial == u"{hoy}")
        return hoy.toString(QStringLiteral("dd/MM/yyyy"));
    if (inicial == u"{primero_del_mes}")
        return QDate(hoy.year(), hoy.month(), 1).toString(QStringLiteral("dd/MM/yyyy"));
    return inicial;
}

QString valor_en_texto(const rt::Value& v)
{
    if (v.is_null())
        return QString();
    if (const auto d = v.to_date(); d && v.type() == rt::Value::Type::Date)
        return d->toString(QStringLiteral("dd/MM/yyyy"));
    return v.to_string();
}

bool vacio(const rt::Value& v) { return v.is_null() || v.to_string().trimmed().isEmpty(); }

// The name of a key as the user knows it, by the form column that holds it.
QString nombre_de_llave(const QString& columna, const rt::Value& v)
{
    static const QMap<QString, QString> consultas = {
        {QStringLiteral("periodo_inicio"), QStringLiteral("SELECT nombre FROM periodos_mensuales WHERE id_periodo_mensual = ?")},
        {QStringLiteral("periodo_final"), QStringLiteral("SELECT nombre FROM periodos_mensuales WHERE id_periodo_mensual = ?")},
        {QStringLiteral("ano"), QStringLiteral("SELECT nombre FROM periodos_anuales WHERE id_periodo_anual = ?")},
        {QStringLiteral("sucursal"), QStringLiteral("SELECT nombre FROM sucursales WHERE id_sucursal = ?")},
        {QStringLiteral("cuentabancaria"), QStringLiteral("SELECT nombre FROM cuentas_bancarias WHERE id_cuentabancaria = ?")},
        // as the form's list shows it
        {QStringLiteral("documento"), QStringLiteral("SELECT TRIM(nombre_corto || COALESCE(' ' || nombre, '')) FROM "
                                                     "tipos_de_documento WHERE id_tipo_de_documento = ?")},
    };
    const QString texto = valor_en_texto(v);
    if (columna == u"nivel")
        return QStringLiteral("Nivel ") + texto;
    const auto it = consultas.constFind(columna);
    rt::Transaction* tr = qz::transaccion();
    if (it == consultas.constEnd() || !tr)
        return texto;
    rt::Value nombre;
    if (tr->select_into(*it, {v}, {nombre}) != 0 || vacio(nombre))
        return texto;
    return nombre.to_string();
}

// The place of a value in its range: the period's order for periods, the value otherwise.
std::optional<rt::Value> orden_de(const QString& orden, const rt::Value& v)
{
    if (orden != u"periodo")
        return v;
    rt::Transaction* tr = qz::transaccion();
    rt::Value n;
    if (!tr || tr->select_into(QStringLiteral("SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = ?"), {v},
                               {n}) != 0 || n.is_null())
        return std::nullopt;
    return n;
}

bool mayor(const rt::Value& a, const rt::Value& b)
{
    const auto da = a.to_decimal();
    const auto db = b.to_decimal();
    if (a.type() != rt::Value::Type::String && da && db)
        return *da > *db;
    if (a.type() == rt::Value::Type::Date)
        return a.to_date() > b.to_date();
    return a.to_string() > b.to_string();
}

// The name of the period or fiscal year `antes` places before the one given ("" when there is none).
QString nombre_anterior(const QString& columna, const rt::Value& v, int antes)
{
    rt::Transaction* tr = qz::transaccion();
    rt::Value nombre;
    if (!tr)
        return QString();
    if (columna == u"ano")
        tr->select_into(QStringLiteral("SELECT a.nombre FROM periodos_anuales a JOIN periodos_anuales b ON b.idf_empresa = "
                                       "a.idf_empresa AND a.ano = b.ano - ? WHERE b.id_periodo_anual = ?"),
                        {rt::Value(std::int32_t(antes)), v}, {nombre});
    else
        tr->select_into(QStringLiteral("SELECT p.nombre FROM v_periodos_ordenados p JOIN v_periodos_ordenados b ON "
                                       "b.idf_empresa = p.idf_empresa AND p.orden < b.orden WHERE b.id_periodo_mensual = ? "
                                       "ORDER BY p.orden DESC ROWS ? TO ?"),
                        {v, rt::Value(std::int32_t(antes)), rt::Value(std::int32_t(antes))}, {nombre});
    return nombre.is_null() ? QString() : nombre.to_string().trimmed();
}

// The program's connection was found lost: what is read through it says nothing of the books.
bool conexion_perdida()
{
    const rt::Transaction* tr = qz::transaccion();
    return tr && !tr->is_connected() && rt::Transaction::is_lost_connection(tr->sql_err_parts());
}

void avisar(const QString& texto) { rt::message_box(QStringLiteral("Alerta"), texto, rt::Icon::Exclamation); }

// The values a report hands the one it opens by a double-click, for the time of the open.
const QHash<QString, rt::Value>* g_valores_al_abrir = nullptr;

} // namespace

wr_definido::wr_definido(const QString& clase)
{
    set_class_name(clase);
    QString error;
    definicion_ = n_definicion_de_reporte::cargar(clase, &error);
    define_event(QStringLiteral("ue_preopen"), &wr_definido::ue_preopen);
    define_event(QStringLiteral("ue_pedir_parametros"), &wr_definido::ue_pedir_parametros);
    // Retrieving again asks for the parameters, starting from the last ones.
    define_event(QStringLiteral("ue_recuperar"), [this](const rt::Args&) {
        post_event(QStringLiteral("ue_pedir_parametros"));
        return rt::Value();
    });
}

wr_definido::~wr_definido() = default;

rt::Value wr_definido::ue_preopen(const rt::Args&)
{
    rt::MessageObject& mensaje = rt::Application::instance().message();
    const n_definicion_de_reporte* d = definicion_ ? &*definicion_ : nullptr;
    // The side code is read before anything else can overwrite the message object.
    if (d && d->lado)
        is_lado = d->lado_fijo.isEmpty() ? mensaje.string_parm.trimmed().toUpper() : d->lado_fijo;
    QString problema;
    if (!d)
        problema = QStringLiteral("Este reporte no está disponible.");
    else if (d->empresa && qz::gs_empresa.isEmpty())
        problema = QStringLiteral("Debe seleccionar una empresa para ver este reporte.");
    else if (d->lado && is_lado != u"P" && is_lado != u"C")
        problema = QStringLiteral("Este reporte debe abrirse desde Cuentas por pagar o Cuentas por cobrar");
    // The rights rule of the administration menus: admin, or right code 9 on the open company.
    else if (d->administrador && !qz_rutina_permitida(QStringLiteral("of_habilitar_administracion")))
        problema = QStringLiteral("Este reporte es solo para el administrador");
    // The form comes first: the sheet shows once it is answered or the report runs.
    hold_show();
    if (!problema.isEmpty()) {
        avisar(problema);
        post_event(QStringLiteral("ue_cerrar"));
        return {};
    }
    if (g_valores_al_abrir) {
        valores_ = *g_valores_al_abrir;
        valores_dados_ = true;
    }
    titulo_ = is_lado == u"P" ? d->titulo_p : is_lado == u"C" ? d->titulo_c : d->titulo;
    set_title(con_valores(titulo_, *d, {}));
    // An empty layout until the first retrieve, so that the viewer finds its line.
    if (auto def = n_generador_de_reporte::generar(*d, {}))
        dw_1()->create(def);
    // Whoever asks the report itself to retrieve gets the form too, never the bare prompt.
    dw_1()->set_script(QStringLiteral("ue_recuperar"), [this](const rt::Args&) {
        post_event(QStringLiteral("ue_pedir_parametros"));
        return rt::Value();
    });
    dw_1()->set_script(QStringLiteral("ue_drilldown"), [this](const rt::Args& a) { return ue_drilldown(a); });
    post_event(QStringLiteral("ue_pedir_parametros"));
    return {};
}

rt::Value wr_definido::ue_pedir_parametros(const rt::Args&)
{
    if (!definicion_)
        return {};
    // The form and its checks read through the program's connection. Found lost, the work it
    // held went with it: the ROLLBACK that begins it anew once the server is back gives up
    // nothing more.
    if (conexion_perdida())
        qz::transaccion()->rollback();
    const n_definicion_de_reporte& d = *definicion_;
    if (d.parametros.isEmpty()) {
        ejecutar();
        return {};
    }
    // Values handed by the report that opened this one run at once; only when they do not
    // hold is the form asked, starting from them.
    if (std::exchange(valores_dados_, false)) {
        const QString problema = revisar(d, valores_);
        if (problema.isEmpty()) {
            ejecutar();
            return {};
        }
        avisar(problema);
    }
    n_parametros_de_reportes conjunto;
    conjunto.of_set_titulo(con_valores(titulo_, d, {}));
    for (const auto& p : d.parametros) {
        const QString inicial =
            valores_.contains(p.columna) ? valor_en_texto(valores_.value(p.columna)) : inicial_del_dia(p.inicial);
        conjunto.of_agregar_parametro(p.columna, inicial, p.etiqueta,
                                      p.lista.isEmpty() ? n_parametros_de_reportes::Texto() : p.lista);
    }
    auto* respuesta = f_pedir_parametros(conjunto, this);
    if (!respuesta) {
        // Cancelled: a report never shown goes quietly; one shown keeps its rows.
        if (!abierto_)
            post_event(QStringLiteral("ue_cerrar"));
        return {};
    }
    QHash<QString, rt::Value> valores;
    for (int i = 0; i < d.parametros.size(); ++i) {
        // A field left empty (a list's blank row, a text cleared) is no value at all: the SQL
        // reads null as "every branch, type or account".
        const rt::Value v = respuesta->of_get_valor(std::int16_t(i + 1));
        valores.insert(d.parametros[i].columna, vacio(v) ? rt::Value() : v);
    }
    valores_ = valores;
    const QString problema = revisar(d, valores_);
    if (!problema.isEmpty()) {
        avisar(problema);
        // Without a connection the form would only be refused again.
        if (!conexion_perdida())
            post_event(QStringLiteral("ue_pedir_parametros"));
        return {};
    }
    ejecutar();
    return {};
}

QString wr_definido::revisar(const n_definicion_de_reporte& d, const QHash<QString, rt::Value>& valores)
{
    for (const auto& p : d.parametros)
        if (p.requerido && vacio(valores.value(p.columna)))
            return QStringLiteral("Falta ") + p.nombre;
    for (const auto& r : d.rangos) {
        const rt::Value desde = valores.value(r.desde);
        const rt::Value hasta = valores.value(r.hasta);
        if (vacio(desde) || vacio(hasta))
            continue;
        const auto a = orden_de(r.orden, desde);
        const auto b = orden_de(r.orden, hasta);
        if ((!a || !b) && conexion_perdida())
            return rt::DbErrorText::for_user(*qz::transaccion());
        if (!a)
            return QStringLiteral("No existe ") + d.parametro(r.desde)->nombre;
        if (!b)
            return QStringLiteral("No existe ") + d.parametro(r.hasta)->nombre;
        if (mayor(*a, *b))
            return r.mensaje;
    }
    for (const QString& columna : d.cuentas) {
        const rt::Value cuenta = valores.value(columna);
        if (vacio(cuenta))
            continue;
        rt::Transaction* tr = qz::transaccion();
        rt::Value n;
        if (!tr || tr->select_into(QStringLiteral("SELECT COUNT(*) FROM cuentas_contables WHERE idf_empresa = ? AND "
                                                  "cuenta = ?"),
                                   {rt::Value(qz::gs_empresa), cuenta}, {n}) != 0 || n.int_or(0) == 0)
            return conexion_perdida() ? rt::DbErrorText::for_user(*tr) : QStringLiteral("La cuenta %1 no es de esta empresa").arg(cuenta.to_string().trimmed());
    }
    return QString();
}

rt::Args wr_definido::argumentos(const n_definicion_de_reporte& d, const QHash<QString, rt::Value>& valores,
                                 const QString& lado)
{
    rt::Args args;
    for (const QString& nombre : d.argumentos()) {
        if (valores.contains(nombre))
            args << valores.value(nombre);
        else if (nombre == u"empresa")
            args << (qz::gs_empresa.isEmpty() && d.empresa_opcional ? rt::Value() : rt::Value(qz::gs_empresa));
        else if (nombre == u"lado")
            args << rt::Value(lado);
        else
            args << rt::Value(qz::gs_usuario);
    }
    return args;
}

QString wr_definido::con_valores(const QString& texto, const n_definicion_de_reporte& d,
                                 const QHash<QString, rt::Value>& valores)
{
    const auto marcadores = n_definicion_de_reporte::marcadores(texto);
    if (marcadores.isEmpty())
        return texto;
    QString out = texto;
    bool alguno = false;
    for (const auto& [columna, antes] : marcadores) {
        const rt::Value v = valores.value(columna);
        alguno = alguno || !vacio(v);
        QString nombre;
        if (!vacio(v)) {
            const auto* p = d.parametro(columna);
            const auto de_la_lista = p ? rt::DwCodeTable(p->lista).display_of(v) : std::nullopt;
            nombre = antes > 0 ? nombre_anterior(columna, v, antes) : de_la_lista ? *de_la_lista : nombre_de_llave(columna, v);
        }
        out.replace(antes > 0 ? QStringLiteral("{%1-%2}").arg(columna).arg(antes) : QStringLiteral("{%1}").arg(columna), nombre);
    }
    if (!alguno) {
        // Before the form is answered: the text up to its first value, without the words that
        // would lead to it ("Balance General al {periodo_final}" reads "Balance General").
        QStringList palabras = texto.left(texto.indexOf(u'{')).split(u' ', Qt::SkipEmptyParts);
        static const QStringList enlaces{QStringLiteral("de"), QStringLiteral("del"), QStringLiteral("al"), QStringLiteral("a"),
                                         QStringLiteral("en"), QStringLiteral("por"), QStringLiteral("para"), QStringLiteral("y")};
        while (!palabras.isEmpty() && enlaces.contains(palabras.last(), Qt::CaseInsensitive))
            palabras.removeLast();
        QString corto = palabras.join(u' ');
        while (corto.endsWith(u'.') || corto.endsWith(u',') || corto.endsWith(u':') || corto.endsWith(u'-'))
            corto.chop(1);
        return corto.trimmed();
    }
    return out.simplified();
}

QString wr_definido::en_palabras(const n_definicion_de_reporte& d, const QHash<QString, rt::Value>& valores)
{
    QStringList partes;
    for (const auto& p : d.parametros) {
        const rt::Value v = valores.value(p.columna);
        if (vacio(v))
            continue;
        // A value chosen from a list is named as the list shows it.
        const auto de_la_lista = rt::DwCodeTable(p.lista).display_of(v);
        partes << p.etiqueta + QStringLiteral(": ") + (de_la_lista ? *de_la_lista : nombre_de_llave(p.columna, v));
    }
    return partes.join(QStringLiteral("; "));
}

bool wr_definido::ejecutar()
{
    show_held();
    // Headings that name parameters take the values given this time.
    n_definicion_de_reporte d = *definicion_;
    // A heading whose period or year does not exist shows a dash: the column stays in sight.
    const auto encabezado = [&](const QString& t) {
        const QString v = con_valores(t, d, valores_);
        return v.isEmpty() && !t.isEmpty() ? QStringLiteral("—") : v;
    };
    for (auto& c : d.columnas)
        c.titulo = encabezado(c.titulo);
    if (d.cruzado)
        for (auto& m : d.cruzado->medidas)
            m.titulo = encabezado(m.titulo);
    set_title(con_valores(titulo_, d, valores_));
    n_generador_de_reporte::Encabezado e;
    const bool con_empresa = d.empresa || (d.empresa_opcional && !qz::gs_empresa.isEmpty());
    e.empresa = con_empresa ? qz::gs_nombre_empresa : QStringLiteral("Todas las empresas");
    e.nit = con_empresa ? qz::gs_nit_empresa : QString();
    e.titulo = title();
    e.parametros = en_palabras(d, valores_);
    e.fecha = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const rt::Args args = argumentos(d, valores_, is_lado);
    // Every read of the report (the rows, a matrix's source, the file the report compares
    // against, put into its table first) in one snapshot: one state of the books, and the
    // file's rows go when it ends. So too on the program's connection, when the report could
    // not have its own.
    rt::Transaction& tr = *of_transaccion_de_reporte();
    struct Instantanea {
        rt::Transaction& tr;
        bool propia = false;
        ~Instantanea()
        {
            if (propia)
                tr.end_snapshot();
        }
    } instantanea{tr, !tr.in_snapshot() && tr.begin_snapshot()};
    if (d.archivo) {
        const QString ruta = valores_.value(d.archivo->parametro).to_string().trimmed();
        // Read on a thread of its own, with the count and the cancel of a report's rows.
        bool cancelado = false;
        QString problema;
        {
            // A close meanwhile stops the step; the window goes once it is over.
            const rt::KeepWindows mantener;
            rt::DwProgress avance(widget(), QStringLiteral("Leyendo el archivo…"));
            problema = n_archivo_de_reporte::cargar(
                ruta, *d.archivo, tr,
                [this, &avance](int filas) { return avance.step(filas) && avance.wait() && is_open(); }, &cancelado);
        }
        if (cancelado && !is_open())
            return false;
        if (cancelado) {
            post_event(QStringLiteral("ue_pedir_parametros"));
            return false;
        }
        if (!problema.isEmpty()) {
            // The form comes back with what was given, to choose another file.
            avisar(problema);
            post_event(QStringLiteral("ue_pedir_parametros"));
            return false;
        }
    }
    if (d.cruzado || d.secciones)
        return ejecutar_armado(d, args, e);

    QString error;
    auto def = n_generador_de_reporte::generar(d, e, {}, &error);
    if (!def) {
        rt::message_box(QStringLiteral("Error"), error, rt::Icon::StopSign);
        return false;
    }
    rt::DataWindow& dw = *dw_1();
    mostrar(def);
    ib_ocupado = true;
    const int filas = dw.retrieve(args);
    ib_ocupado = false;
    if (filas < 0) {
        const QString texto = error_de_lectura(dw.store());
        if (!texto.isEmpty())
            rt::message_box(QStringLiteral("Error"), texto, rt::Icon::StopSign);
        return false;
    }
    terminar(d);
    return true;
}

void wr_definido::terminar(const n_definicion_de_reporte& d)
{
    rt::DataWindow& dw = *dw_1();
    for (const auto& paso : d.posteriores) {
        const auto n = paso.nivel >= 0 ? std::optional<std::int64_t>(paso.nivel) : valores_.value(paso.parametro).to_int64();
        if (!n)
            continue;
        if (paso.paso == u"totalizar_niveles") {
            of_totalizar_niveles(std::int32_t(*n));
            // The parents the roll-up appended go before their children, within the groups.
            QStringList orden;
            for (const auto& g : d.grupos)
                for (const QString& c : g.por)
                    orden << c + QStringLiteral(" A");
            orden << QStringLiteral("cuenta A");
            dw.set_sort(orden.join(QStringLiteral(", ")));
            dw.sort();
            dw.group_calc();
        } else if (paso.paso == u"cortar_nivel") {
            of_cortar_nivel(std::int32_t(*n));
        } else if (paso.paso == u"podar_nivel") {
            of_podar_nivel(std::int32_t(*n));
        }
    }
    // Only what changes: any change lays the pages out anew, and the count of a long report
    // would fall back and start over.
    const QString sin_datos = dw.row_count() == 0 ? QStringLiteral("1") : QStringLiteral("0");
    if (dw.describe(QStringLiteral("t_sin_datos.visible")) != sin_datos)
        dw.modify(QStringLiteral("t_sin_datos.visible='%1'").arg(sin_datos));
    if (!d.aviso.isEmpty() || !d.aviso_de_cierre.isEmpty()) {
        // Every warning the rows give, each once and in their order; then the closing's.
        QStringList avisos;
        for (int f = 1; !d.aviso.isEmpty() && f <= dw.row_count(); ++f)
            if (const QString aviso = dw.get_item_string(f, d.aviso).trimmed(); !aviso.isEmpty() && !avisos.contains(aviso))
                avisos << aviso;
        if (!d.aviso_de_cierre.isEmpty())
            if (const QString aviso = aviso_de_cierre(d.aviso_de_cierre); !aviso.isEmpty() && !avisos.contains(aviso))
                avisos << aviso;
        n_generador_de_reporte::mostrar_avisos(dw, avisos);
    }
    abierto_ = true;
    of_pagina_actual();
}

QString wr_definido::aviso_de_cierre(const QString& parametro)
{
    // The fiscal year of the period, date or year given: the statements' warning of that year.
    const rt::Value v = valores_.value(parametro);
    rt::Transaction* tr = of_transaccion_de_reporte();
    if (v.is_null() || !tr)
        return QString();
    rt::Value ano;
    if (parametro.startsWith(u"fecha")) {
        if (const auto fecha = v.to_date())
            ano = rt::Value(std::int32_t(fecha->year()));
    } else if (parametro == u"ano") {
        tr->select_into(QStringLiteral("SELECT ano FROM periodos_anuales WHERE id_periodo_anual = ?"), {v}, {ano});
    } else {
        tr->select_into(QStringLiteral("SELECT orden / 100 FROM v_periodos_ordenados WHERE id_periodo_mensual = ?"), {v}, {ano});
    }
    const auto n = ano.to_int64();
    return n ? f_aviso_de_cierre(*tr, qz::gs_empresa, *n) : QString();
}

bool wr_definido::ejecutar_armado(const n_definicion_de_reporte& d, const rt::Args& args,
                                  const n_generador_de_reporte::Encabezado& e)
{
    QString error;
    auto origen_def = n_generador_de_reporte::generar_origen(d, &error);
    if (!origen_def) {
        rt::message_box(QStringLiteral("Error"), error, rt::Icon::StopSign);
        return false;
    }
    rt::DataStore origen;
    origen.create(origen_def);
    origen.set_trans_object(of_transaccion_de_reporte());
    if (origen.retrieve(args) < 0) {
        rt::message_box(QStringLiteral("Error"), error_de_lectura(origen), rt::Icon::StopSign);
        return false;
    }
    rt::DataWindow& dw = *dw_1();
    if (d.secciones) {
        auto def = n_generador_de_reporte::generar(d, e, {}, &error);
        if (!def) {
            rt::message_box(QStringLiteral("Error"), error, rt::Icon::StopSign);
            return false;
        }
        mostrar(def);
        error = n_generador_de_reporte::seccionar(origen, d, dw.store());
        if (!error.isEmpty()) {
            avisar(error);
            return false;
        }
        dw.changed();
        terminar(d);
        return true;
    }
    const auto& c = *d.cruzado;
    const n_generador_de_reporte::Giro giro =
        n_generador_de_reporte::girar(origen, c, d.grupos.isEmpty() ? QString() : d.grupos.first().por.value(0));
    if (!giro.error.isEmpty()) {
        avisar(giro.error);
        return false;
    }
    auto def = n_generador_de_reporte::generar(d, e, giro.encabezados, &error);
    if (!def) {
        rt::message_box(QStringLiteral("Error"), error, rt::Icon::StopSign);
        return false;
    }
    mostrar(def);
    const int encabezados = int(giro.encabezados.size());
    const int hasta = encabezados + (c.total ? 1 : 0);
    for (int f = 0; f < giro.claves.size(); ++f) {
        const int r = dw.insert_row(0);
        for (int k = 0; k < c.filas.size(); ++k)
            dw.set_item(r, c.filas[k], giro.claves[f][k]);
        for (int k = 0; k < hasta; ++k)
            for (int j = 0; j < giro.medidas; ++j)
                dw.set_item(r, n_generador_de_reporte::columna_cruzada(k, j, giro.medidas, encabezados),
                            rt::Value(giro.valores[f][k * giro.medidas + j]));
    }
    dw.reset_update();
    dw.group_calc();
    terminar(d);
    return true;
}

// Why a read failed, for the user: a lost connection said as such (the read may have failed
// for want of one), else the database's answer in Spanish.
QString wr_definido::error_de_lectura(const rt::DataStore& ds)
{
    rt::Transaction* tr = of_transaccion_de_reporte();
    if (tr && !tr->is_connected() && rt::Transaction::is_lost_connection(tr->sql_err_parts()))
        return rt::DbErrorText::for_user(*tr);
    return ds.db_error_for_user().isEmpty() ? ds.db_error_text() : ds.db_error_for_user();
}

// A new layout keeps the preview, the zoom and the rulers the viewer gave the report.
void wr_definido::mostrar(const std::shared_ptr<rt::DwDefinition>& def)
{
    rt::DataWindow& dw = *dw_1();
    const QString zoom = dw.describe(QStringLiteral("DataWindow.Print.preview.zoom"));
    dw.create(def);
    dw.set_trans_object(of_transaccion_de_reporte());
    dw.modify(QStringLiteral("DataWindow.Print.Preview=yes"));
    dw.modify(QStringLiteral("DataWindow.Print.preview.zoom=") + zoom);
    dw.modify(QStringLiteral("datawindow.print.preview.rulers=yes"));
}

void wr_definido::of_pagina_actual()
{
    w_zudevirare_reporte::of_pagina_actual();
    of_mostrar_pagina();
}

rt::Value wr_definido::ue_drilldown(const rt::Args&)
{
    if (definicion_ && !definicion_->detalle_reporte.isEmpty()) {
        const int fila = dw_1()->get_row();
        if (fila < 1 || fila > dw_1()->row_count())
            return {};
        QHash<QString, rt::Value> valores;
        for (const auto& [columna, fuente] : definicion_->detalle_valores)
            valores.insert(columna, fuente.startsWith(u'=') ? valores_.value(fuente.mid(1))
                                                             : rt::Value(dw_1()->get_item_string(fila, fuente)));
        // A side code travels on to a report that reads one.
        if (!is_lado.isEmpty())
            rt::Application::instance().message().string_parm = is_lado;
        g_valores_al_abrir = &valores;
        const auto soltar = qScopeGuard([] { g_valores_al_abrir = nullptr; });
        rt::Window::open_sheet(definicion_->detalle_reporte, parent_window() ? parent_window() : rt::Window::main_frame());
        return {};
    }
    if (!definicion_ || definicion_->detalle_ventana.isEmpty())
        return {};
    const int fila = dw_1()->get_row();
    if (fila < 1 || !rt::ClassRegistry::instance().contains(definicion_->detalle_ventana))
        return {};
    const QString llave = dw_1()->get_item_string(fila, definicion_->detalle_columna);
    if (!llave.isEmpty())
        rt::Window::open_sheet(definicion_->detalle_ventana, parent_window() ? parent_window() : rt::Window::main_frame(),
                               rt::Value(llave));
    return {};
}

// Each definition answers to its own class name.
static int registrar_definiciones()
{
    Q_INIT_RESOURCE(definiciones_de_reportes);
    int n = 0;
    for (const QString& clase : n_definicion_de_reporte::clases()) {
        rt::ClassRegistry::instance().register_class(clase,
                                                     [clase] { return std::unique_ptr<rt::Object>(new wr_definido(clase)); });
        ++n;
    }
    return n;
}
[[maybe_unused]] static const int rt_registered_definiciones = registrar_definiciones();
