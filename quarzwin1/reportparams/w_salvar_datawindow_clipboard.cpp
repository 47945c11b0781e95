/*
 * Lets the user pick columns of a source DataWindow and puts its rows on the clipboard as text.
 * The open event takes the source from the application's message and lists its exportable columns
 * in dw_1_, while dw_2_ holds one row of format options. The copy button reads both, has
 * n_texto_para_portapapeles build the text and then closes the window. The source belongs to
 * someone else and may go at any time, so idw_origen_ is asked again before and during the copy.
 */
#include "reportparams/w_salvar_datawindow_clipboard.h"

#include "core/Application.h"
#include "core/Registration.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwProgress.h"
#include "platform/Desktop.h"
#include "reportparams/n_texto_para_portapapeles.h"
#include "win/MessageBox.h"
#include "win/Units.h"

#include <QPushButton>

namespace {
const QString k_titulo = QStringLiteral("Copiar datos al portapapeles");
// Sizes are in window units. The rt controls take them directly, while the plain Qt buttons need
// them turned into pixels by rt::Units::to_px.
constexpr int k_borde = 30;
constexpr int k_ancho = 2400;
constexpr int k_alto_opciones = 420;
constexpr int k_alto_lista = 1300;
constexpr int k_boton_ancho = 400;
constexpr int k_boton_alto = 100;
} // namespace

w_salvar_datawindow_clipboard::w_salvar_datawindow_clipboard() : rt::Window(rt::WindowType::Response)
{
    set_class_name(QStringLiteral("w_salvar_datawindow_clipboard"));
    define_event(QStringLiteral("open"), &w_salvar_datawindow_clipboard::open);
}

w_salvar_datawindow_clipboard::~w_salvar_datawindow_clipboard() = default;

void w_salvar_datawindow_clipboard::create_controls()
{
    set_title(k_titulo);
    // The height is 420 + 1300 + 100 plus four borders of 30, 1940 in all: one border above, one
    // below and one between each pair of blocks.
    resize(k_ancho + 2 * k_borde, k_alto_opciones + k_alto_lista + k_boton_alto + 4 * k_borde);

    dw_2_ = std::make_unique<rt::DataWindow>();
    dw_2_->widget()->setObjectName(QStringLiteral("dw_2"));
    dw_2_->place_on(this);
    dw_2_->set_dataobject(QStringLiteral("d_opciones_para_portapapeles"));
    // The options are read from row 1, so that row has to exist before the user can edit or copy.
    dw_2_->insert_row(0);
    dw_2_->move(k_borde, k_borde);
    dw_2_->resize(k_ancho, k_alto_opciones);

    const auto boton = [this](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto, widget());
        b->setObjectName(QString::fromLatin1(nombre));
        b->setAutoDefault(true);
        return b;
    };
    cb_salvar_ = boton("cb_salvar", QStringLiteral("&Copiar"));
    // The window closes whether or not the copy was finished. Naming the button as context ends
    // the connection when the button is destroyed.
    QObject::connect(cb_salvar_, &QPushButton::clicked, cb_salvar_, [this] {
        of_copiar_al_portapapeles();
        close();
    });
    cb_salir_ = boton("cb_salir", QStringLiteral("&Salir"));
    QObject::connect(cb_salir_, &QPushButton::clicked, cb_salir_, [this] { close(); });

    dw_1_ = std::make_unique<rt::DataWindow>();
    dw_1_->widget()->setObjectName(QStringLiteral("dw_1"));
    dw_1_->place_on(this);
    dw_1_->set_dataobject(QStringLiteral("d_columnas_para_portapapeles"));
    const int y_lista = 2 * k_borde + k_alto_opciones;
    dw_1_->move(k_borde, y_lista);
    dw_1_->resize(k_ancho, k_alto_lista);

    const int y_botones = y_lista + k_alto_lista + k_borde;
    cb_salir_->setGeometry(
        rt::Units::to_px(k_borde + k_ancho - k_boton_ancho, y_botones, k_boton_ancho, k_boton_alto));
    // The left edge is 30 + 2400 - 800 - 30 = 1600, so the button ends at 2000, one border before
    // cb_salir_ at 2030.
    cb_salvar_->setGeometry(
        rt::Units::to_px(k_borde + k_ancho - 2 * k_boton_ancho - k_borde, y_botones, k_boton_ancho, k_boton_alto));
    // Each call links just two widgets, so they must follow the chain: options, copy, exit, column
    // list.
    QWidget::setTabOrder(dw_2_->widget(), cb_salvar_);
    QWidget::setTabOrder(cb_salvar_, cb_salir_);
    QWidget::setTabOrder(cb_salir_, dw_1_->widget());
}

rt::Value w_salvar_datawindow_clipboard::open(const rt::Args&)
{
    // The cast gives null for a missing object and for one that is not a DataWindow; both end in
    // the notice and the close.
    idw_origen_ = dynamic_cast<rt::DataWindow*>(rt::Application::instance().message().object_parm.get());
    if (!idw_origen_) {
        // Never a window with nothing to copy from that the user cannot see.
        rt::message_box(k_titulo, QStringLiteral("No hay datos de un reporte para copiar."), rt::Icon::Information,
                        rt::Buttons::Ok, 1);
        close();
        return {};
    }
    listar_columnas();
    dw_1_->sort();
    dw_2_->set_focus();
    return {};
}

// Adds one row to dw_1_ for each object of the detail band that has a column type. A name listed
// twice is taken once, and a tag holding COPYPASTE=N, in capitals, keeps its object out.
void w_salvar_datawindow_clipboard::listar_columnas()
{
    const rt::DataWindow& origen = *idw_origen_.get();
    const QString objetos = origen.describe(QStringLiteral("datawindow.objects"));
    if (objetos.isEmpty())
        return;
    QStringList listados;
    for (const QString& nombre : objetos.split(u'\t')) {
        const auto pregunta = [&](const char* propiedad) { return origen.describe(nombre + QLatin1String(propiedad)); };
        if (nombre.isEmpty() || pregunta(".band") != QLatin1String("detail"))
            continue;
        const QString tipo = pregunta(".Type");
        const QString x = pregunta(".x");
        const QString coltype = pregunta(".colType");
        const QString formato = pregunta(".Format");
        const QString tag = pregunta(".tag");
        // "!": texts, lines, pictures and buttons have no column type.
        if (coltype == QLatin1String("!") || tag.contains(QLatin1String("COPYPASTE=N")) || listados.contains(nombre))
            continue;
        listados += nombre;
        const int fila = dw_1_->insert_row(0);
        dw_1_->set_item(fila, QStringLiteral("objeto"), nombre);
        // A position that does not read as a number, such as an expression, is stored as 0 instead
        // of dropping the column.
        const std::optional<rt::Decimal> posicion = rt::Decimal::parse(x.trimmed());
        dw_1_->set_item(fila, QStringLiteral("orden"), posicion ? rt::Value(*posicion) : rt::Value(std::int32_t(0)));
        dw_1_->set_item(fila, QStringLiteral("tipo"), tipo);
        dw_1_->set_item(fila, QStringLiteral("coltype"), coltype);
        dw_1_->set_item(fila, QStringLiteral("formato"), formato);
    }
}

QString w_salvar_datawindow_clipboard::of_valor_con_decimales(const QString& valor) const
{
    return n_texto_para_portapapeles::valor_con_decimales(valor);
}

// Answers 1 on every path, so the result does not tell whether anything was copied.
std::int16_t w_salvar_datawindow_clipboard::of_copiar_al_portapapeles()
{
    rt::DataWindow* origen = idw_origen_.get();
    if (!origen)
        return 1;
    // Takes in an edit still open in either control; without this the last mark or option typed
    // would be missed by the reads below.
    dw_1_->accept_text();
    dw_2_->accept_text();
    const auto opcion = [this](const char* columna) { return dw_2_->get_item(1, QString::fromLatin1(columna)); };
    // The four values are matched to the fields of Opciones by position, so their order must
    // follow the struct.
    const n_texto_para_portapapeles escritor({opcion("delimitador_de_strings"), opcion("delimitador_de_fechas"),
                                              opcion("formato_de_fechas"), opcion("encabezados")});
    QList<n_texto_para_portapapeles::Columna> columnas;
    // Columns are gathered in the order dw_1_ shows them now, and the text keeps that order. Only
    // a mark of exactly "S" exports a column.
    const int listadas = dw_1_->row_count();
    for (int fila = 1; fila <= listadas; ++fila)
        if (dw_1_->get_item(fila, QStringLiteral("exportar")).string_or() == QLatin1String("S"))
            columnas.append({dw_1_->get_item_string(fila, QStringLiteral("objeto")),
                             dw_1_->get_item_string(fila, QStringLiteral("coltype"))});

    const int filas = origen->row_count();
    rt::DwProgress progreso(widget(), QStringLiteral("Copiando filas…"), filas);
    // The progress box lets the program run: a source that goes or changes meanwhile stops the copy.
    const std::optional<QString> texto = escritor.texto(*origen, columnas, [&](int hechas) {
        // The pointer is compared before origen is used, so a source that has gone is not touched.
        // If 500 rows were counted and 499 remain, the copy stops.
        return progreso.step(hechas) && idw_origen_.get() == origen && origen->row_count() == filas;
    });
    // A stopped copy leaves the clipboard as it was. A finished text replaces it, even when it is
    // empty.
    if (texto)
        rt::Desktop::set_clipboard_text(*texto);
    return 1;
}

RT_REGISTER_CLASS(w_salvar_datawindow_clipboard);
