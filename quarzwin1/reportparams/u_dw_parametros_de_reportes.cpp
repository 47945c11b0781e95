#include "reportparams/u_dw_parametros_de_reportes.h"

#include "app/globals.h"
#include "core/Clock.h"
#include "core/FunctionRegistry.h"
#include "core/Registration.h"
#include "dw/expr/ExprLexer.h"

namespace qz {
std::int32_t gl_color_campo = 15138815; // a light cream
}

namespace {

// Searches cover the rows a period list may hold.
constexpr int k_ultima_fila_buscada = 99999;

struct Lista {
    const char* columna;
    const char* llave;   // key of row 1 that becomes the column's initial value; null: none
    bool con_empresa;
    bool colorear;
};

// Lists with a plain default: the key of their first row.
constexpr Lista k_listas_antes_de_periodos[] = {
    {"ano", "id_periodo_anual", true, true},
    {"sucursal", "id_sucursal", true, false},
    {"grupo1", nullptr, true, false},
};
constexpr Lista k_listas_despues_de_periodos[] = {
    {"documento", "id_documento", true, true},
    {"cuentabancaria", "id_cuentabancaria", true, true},
    {"usuario", nullptr, false, false},
    {"grupo_de_empresas", "id_grupo_de_empresas", true, true},
};

QString numero(std::int64_t n) { return QString::number(n); }

} // namespace

u_dw_parametros_de_reportes::u_dw_parametros_de_reportes()
{
    set_class_name(QStringLiteral("u_dw_parametros_de_reportes"));
    define_event(QStringLiteral("constructor"), &u_dw_parametros_de_reportes::constructor);
}

u_dw_parametros_de_reportes::~u_dw_parametros_de_reportes() = default;

void u_dw_parametros_de_reportes::fijar(const QString& columna, const QString& propiedad, const QString& valor)
{
    modify(columna + u'.' + propiedad + u'=' + rt::ExprLexer::quote(valor));
}

void u_dw_parametros_de_reportes::colorear_lista(rt::DataStore& lista)
{
    lista.modify(QStringLiteral("datawindow.color=") + rt::ExprLexer::quote(numero(qz::gl_color_campo)));
}

QString u_dw_parametros_de_reportes::lista_de_niveles(int niveles)
{
    if (niveles < 2 || niveles > 6)
        return {};
    QStringList entradas;
    for (int n = niveles; n >= 1; --n)
        entradas += QStringLiteral("Nivel %1\t%1").arg(n);
    return entradas.join(u'/');
}

int u_dw_parametros_de_reportes::recuperar_lista(rt::DataStore& lista, bool con_empresa)
{
    lista.set_trans_object(qz::transaccion());
    int filas = con_empresa ? lista.retrieve({qz::gs_empresa}) : lista.retrieve();
    if (filas < 0) {
        // The form still opens and can be cancelled; the user hears of it once per opening.
        if (error_de_listas_.isEmpty())
            error_de_listas_ = lista.db_error_text().isEmpty() ? lista.dataobject() : lista.db_error_text();
        lista.reset();
        filas = 0;
    }
    if (filas == 0)
        lista.insert_row(0);
    return filas;
}

int u_dw_parametros_de_reportes::periodo_por_omision(rt::DataStore& lista)
{
    const QDate hoy = rt::Clock::today();
    const auto buscar = [&lista](const QString& condicion) {
        return std::max(0, lista.find(condicion, 1, k_ultima_fila_buscada));
    };
    const QString ano_y_periodo = QStringLiteral("periodos_anuales_ano_fiscal_legal=%1 and correlativo=%2");
    int fila = buscar(ano_y_periodo.arg(hoy.year()).arg(hoy.month()));
    if (fila == 0) {
        const int ultimo_ano =
            lista.describe(QStringLiteral("evaluate('max(periodos_anuales_ano_fiscal_legal)',1)")).toInt();
        fila = buscar(ano_y_periodo.arg(ultimo_ano).arg(1));
    }
    if (fila == 0)
        fila = buscar(QStringLiteral("conteo_de_documentos<>0"));
    return fila;
}

rt::Value u_dw_parametros_de_reportes::constructor(const rt::Args&)
{
    error_de_listas_.clear();
    const QString campo = numero(qz::gl_color_campo);
    for (const char* c : {"cuentabancaria", "ano", "sucursal", "grupo1", "nivel", "grupo_de_empresas", "moneda", "libro",
                          "titulo", "usuario"})
        fijar(QString::fromLatin1(c), QStringLiteral("background.color"), campo);
    fijar(QStringLiteral("datawindow"), QStringLiteral("color"), numero(qz::gl_color_fondo));
    set_trans_object(qz::transaccion());
    fijar(QStringLiteral("empresa"), QStringLiteral("initial"), qz::gs_empresa);
    fijar(QStringLiteral("nivel"), QStringLiteral("initial"), numero(qz::gi_niveles_cuenta));

    const auto lista_simple = [this](const Lista& l) {
        const QString columna = QString::fromLatin1(l.columna);
        rt::DataStore* lista = get_child(columna);
        if (!lista)
            return;
        if (recuperar_lista(*lista, l.con_empresa) > 0 && l.llave)
            fijar(columna, QStringLiteral("initial"), lista->get_item_string(1, QString::fromLatin1(l.llave)));
        if (l.colorear)
            colorear_lista(*lista);
    };
    for (const Lista& l : k_listas_antes_de_periodos)
        lista_simple(l);

    // Both period lists list the same periods in the same order: the default's row is one row
    // of each.
    int fila_del_periodo = 0;
    QString periodo;
    if (rt::DataStore* inicio = get_child(QStringLiteral("periodo_inicio"))) {
        fila_del_periodo = recuperar_lista(*inicio, true) == 0 ? 1 : periodo_por_omision(*inicio);
        if (fila_del_periodo > 0) {
            inicio->set_row(fila_del_periodo);
            periodo = inicio->get_item_string(fila_del_periodo, u"id_periodo_mensual");
            fijar(QStringLiteral("periodo_inicio"), QStringLiteral("initial"), periodo);
        }
        colorear_lista(*inicio);
    }
    if (rt::DataStore* final = get_child(QStringLiteral("periodo_final"))) {
        if (recuperar_lista(*final, true) > 0 && fila_del_periodo > 0) {
            final->set_row(fila_del_periodo);
            fijar(QStringLiteral("periodo_final"), QStringLiteral("initial"), periodo);
        }
        colorear_lista(*final);
    }

    for (const Lista& l : k_listas_despues_de_periodos)
        lista_simple(l);

    fijar(QStringLiteral("cuenta_inicial"), QStringLiteral("editmask.mask"), qz::gs_mascara_cuenta);
    fijar(QStringLiteral("cuenta_final"), QStringLiteral("editmask.mask"), qz::gs_mascara_cuenta);
    const rt::FunctionRegistry& funciones = rt::FunctionRegistry::instance();
    const QString inicial = funciones.call(QStringLiteral("f_cuenta_inicial_de_empresa"), {qz::gs_empresa}).string_or();
    const QString final = funciones.call(QStringLiteral("f_cuenta_final_de_empresa"), {qz::gs_empresa}).string_or();
    fijar(QStringLiteral("cuenta_inicial"), QStringLiteral("initial"), inicial);
    fijar(QStringLiteral("cuenta_final"), QStringLiteral("initial"), final);
    fijar(QStringLiteral("cxx"), QStringLiteral("background.color"), campo);
    if (const QString niveles = lista_de_niveles(qz::gi_niveles_cuenta); !niveles.isEmpty())
        fijar(QStringLiteral("nivel"), QStringLiteral("values"), niveles);
    return {};
}

RT_REGISTER_CLASS(u_dw_parametros_de_reportes);
