/*
 * Shows what a company data file holds and imports it when the user says so. On opening, the path
 * is taken from the application's message, the file is summarised into archivo_, and the labels
 * and the table are filled from that summary. The import itself works from the path, not from the
 * summary. An empty archivo_ marks a file that could not be read, and it bars the import together
 * with the disabled button.
 */
#include "catalogs/w_importar_empresa.h"

#include "companydata/ArchivoDeEmpresa.h"
#include "companydata/f_importar_empresa.h"
#include "core/Application.h"
#include "text/f_cantidad_de.h"
#include "windows/BotonesDeDialogo.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// "detalles_de_documentos" -> "Detalles de documentos"
QString nombre_legible(QString tabla)
{
    tabla.replace(u'_', u' ');
    // An empty name has no first character to raise.
    if (!tabla.isEmpty())
        tabla[0] = tabla[0].toUpper();
    return tabla;
}

// Looks only at the table's first row, where a value has the same position as its column in
// columnas. A missing column or a table without rows gives an empty text.
QString valor_de(const qz::ArchivoDeEmpresa::Tabla& tabla, const QString& columna)
{
    const qsizetype i = tabla.columnas.indexOf(columna);
    return i < 0 || tabla.filas.isEmpty() ? QString() : tabla.filas.first().value(i).to_string();
}

} // namespace

// The title is only kept here; create_controls puts it on the window.
w_importar_empresa::w_importar_empresa(const QString& clase, const QString& titulo)
    : rt::Window(rt::WindowType::Response), is_titulo(titulo)
{
    set_class_name(clase);
    define_event(QStringLiteral("open"), &w_importar_empresa::open);
    define_event(QStringLiteral("key"), &w_importar_empresa::key);
}

w_importar_empresa::~w_importar_empresa() = default;

void w_importar_empresa::create_controls()
{
    set_title(is_titulo);
    resize(2200, 1800);
    auto* columnas = new QVBoxLayout(widget());
    st_archivo_ = new QLabel(widget());
    st_archivo_->setObjectName(QStringLiteral("st_archivo"));
    st_archivo_->setWordWrap(true);
    columnas->addWidget(st_archivo_);
    st_empresa_ = new QLabel(widget());
    st_empresa_->setObjectName(QStringLiteral("st_empresa"));
    st_empresa_->setWordWrap(true);
    // The company's name comes from the file; as plain text, any tags in it are shown as written
    // instead of being taken for formatting.
    st_empresa_->setTextFormat(Qt::PlainText);
    columnas->addWidget(st_empresa_);

    dw_tablas_ = new QTableWidget(0, 2, widget());
    dw_tablas_->setObjectName(QStringLiteral("dw_tablas"));
    dw_tablas_->setHorizontalHeaderLabels({QStringLiteral("Datos"), QStringLiteral("Filas")});
    dw_tablas_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dw_tablas_->setSelectionMode(QAbstractItemView::NoSelection);
    dw_tablas_->verticalHeader()->hide();
    dw_tablas_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    columnas->addWidget(dw_tablas_);

    columnas->addLayout(BotonesDeDialogo::fila(widget(), {{"cb_importar", QStringLiteral("&Importar"), [this] { of_importar(); }},
                                                         {"cb_cancelar", QStringLiteral("&Cancelar"), [this] { of_cancelar(); }}}));
    // The button is made by BotonesDeDialogo, so it is found by its object name, which must stay
    // equal to the one given in the list above.
    cb_importar_ = widget()->findChild<QPushButton*>(QStringLiteral("cb_importar"));
}

rt::Value w_importar_empresa::open(const rt::Args&)
{
    // Kept in a member because the message belongs to the whole application and of_importar needs
    // the path later.
    is_archivo = rt::Application::instance().message().string_parm;
    st_archivo_->setText(QStringLiteral("Archivo: ") + QDir::toNativeSeparators(is_archivo));
    QString error;
    // Read through once to show it, without keeping its rows; the import reads it again.
    archivo_ = qz::ArchivoDeEmpresa::resumir(is_archivo, &error);
    const std::optional<qz::ArchivoDeEmpresa::Resumen>& archivo = archivo_;
    if (!archivo) {
        st_empresa_->setText(QStringLiteral("No pude leer el archivo: %1").arg(error));
        cb_importar_->setEnabled(false);
        return {};
    }
    const QLocale local;
    QString nit;
    // The two lists run in parallel: filas[i] is the number of rows of tablas[i].
    for (qsizetype i = 0; i < archivo->tablas.size(); ++i) {
        const qz::ArchivoDeEmpresa::Tabla& t = archivo->tablas[i];
        if (t.nombre == u"empresas")
            nit = valor_de(t, QStringLiteral("nit"));
        if (archivo->filas[i] == 0)
            continue;
        // The row in the view is not i, because tables without rows are skipped: with counts 4, 0
        // and 7, the third table goes on row 1.
        const int fila = dw_tablas_->rowCount();
        dw_tablas_->insertRow(fila);
        // The table widget takes ownership of the items, so they are not deleted here.
        dw_tablas_->setItem(fila, 0, new QTableWidgetItem(nombre_legible(t.nombre)));
        auto* filas = new QTableWidgetItem(local.toString(archivo->filas[i]));
        filas->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dw_tablas_->setItem(fila, 1, filas);
    }
    dw_tablas_->resizeColumnToContents(1);
    // The three texts go in with a single arg call, so a "%2" inside the company's name stays as
    // it is instead of being replaced.
    QString texto = QStringLiteral("Empresa: %1\nNIT: %2\nTotal: %3")
                        .arg(archivo->nombre, nit, f_cantidad_de(archivo->total, QStringLiteral("fila"), QStringLiteral("filas"), local));
    if (archivo->exportado.isValid())
        texto += QStringLiteral("\nExportada el %1").arg(local.toString(archivo->exportado, QLocale::ShortFormat));
    st_empresa_->setText(texto);
    cb_importar_->setFocus();
    return {};
}

std::int16_t w_importar_empresa::of_importar()
{
    // Also covers a call that does not come from the button: without a readable file nothing is
    // tried.
    if (!cb_importar_->isEnabled() || !archivo_)
        return -1;
    const std::int16_t hecho = f_importar_empresa(is_archivo);
    // The window closes whatever the outcome, so another try means opening it again; only a
    // successful import hands "1" to the opener.
    if (hecho == 1)
        close_with_return(QStringLiteral("1"));
    else
        close();
    return hecho;
}

std::int16_t w_importar_empresa::of_cancelar()
{
    close();
    return 1;
}

rt::Value w_importar_empresa::key(const rt::Args& args)
{
    // Enter does not import on its own: only the button does.
    return BotonesDeDialogo::teclas(*this, args, {}, [this] { of_cancelar(); });
}
