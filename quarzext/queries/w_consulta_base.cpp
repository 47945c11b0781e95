/*
 * Carries the shared life of the query windows: building the controls, taking the company, running
 * the first search and reporting database errors. Derived windows supply the filters and
 * of_buscar, and can use recuperar, sumar and nota to fetch rows, total a column and write the
 * note.
 */
#include "queries/w_consulta_base.h"

#include "app/globals.h"
#include "app/w_zudevirare_frame.h"
#include "core/Application.h"
#include "db/DbErrorText.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "win/Keyboard.h"
#include "win/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

w_consulta_base::w_consulta_base(const QString& clase, const QString& titulo, const QString& dataobject)
    : rt::Window(rt::WindowType::Main), titulo_(titulo), dataobject_(dataobject)
{
    set_class_name(clase);
    define_event(QStringLiteral("open"), &w_consulta_base::open);
    // Escape closes it, as its close box does.
    define_event(QStringLiteral("key"), [this](const rt::Args& a) {
        if (a.value(0).int_or(0) != rt::Keyboard::Escape)
            return rt::Value(std::int32_t(0));
        close();
        return rt::Value(std::int32_t(1));
    });
}

// Defined here, where rt::DataWindow is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
w_consulta_base::~w_consulta_base() = default;

void w_consulta_base::create_controls()
{
    set_title(titulo_);
    auto* columnas = new QVBoxLayout(widget());
    auto* fila = new QHBoxLayout;
    // Runs before dw_1_ and st_nota_ exist, so an override must not touch the results or call nota
    // here.
    crear_filtros(fila);
    columnas->addLayout(fila);
    dw_1_ = std::make_unique<rt::DataWindow>();
    dw_1_->widget()->setObjectName(QStringLiteral("dw_1"));
    dw_1_->place_on(this);
    dw_1_->set_dataobject(dataobject_);
    dw_1_->set_script(QStringLiteral("doubleclicked"), [this](const rt::Args& a) {
        // A row of 0 or less is a click outside the rows. Results without the
        // id_documento_contable column ignore the double-click.
        const int fila_clic = a.value(2).int_or(0);
        if (fila_clic > 0 && dw_1_->definition().column_index(u"id_documento_contable") >= 0)
            of_abrir_documento(dw_1_->get_item_string(fila_clic, u"id_documento_contable"));
        return rt::Value();
    });
    columnas->addWidget(dw_1_->widget(), 1);
    st_nota_ = new QLabel(widget());
    st_nota_->setObjectName(QStringLiteral("st_nota"));
    st_nota_->setWordWrap(true);
    columnas->addWidget(st_nota_);
    resize(4800, 2000);
}

rt::Value w_consulta_base::open(const rt::Args&)
{
    // A derived window must set ib_sin_empresa before this event. If the company can't be taken,
    // the window closes before al_abrir or any search runs.
    if (!ib_sin_empresa) {
        if (!guardia_.tomar()) {
            close();
            return {};
        }
        set_title(guardia_.titulo(titulo_));
    }
    dw_1_->set_trans_object(qz::transaccion());
    al_abrir();
    of_buscar();
    return {};
}

void w_consulta_base::of_abrir_documento(const QString& llave)
{
    if (llave.isEmpty())
        return;
    // The key travels in the application's message object, so it has to be set before the window
    // is opened by name.
    rt::Application::instance().message().string_parm = llave;
    if (auto* marco = dynamic_cast<w_zudevirare_frame*>(qz::gw_frame.get()))
        marco->of_abrir_ventana(QStringLiteral("w_documentos_contables"));
}

int w_consulta_base::recuperar(const rt::Args& argumentos)
{
    nota({});
    // Set on each search, replacing the transaction given in open, so that rows are read through
    // transaccion_para_leer.
    dw_1_->set_trans_object(qz::transaccion_para_leer());
    const int filas = dw_1_->retrieve(argumentos);
    if (filas < 0) {
        rt::Transaction* tr = qz::transaccion();
        rt::message_box(QStringLiteral("Error"),
                        QStringLiteral("No se pudo hacer la consulta.\n") + (tr ? rt::DbErrorText::for_user(*tr) : QString()),
                        rt::Icon::StopSign);
    }
    return filas;
}

// Rows count from 1; a null adds 0, and no rows give 0.
rt::Decimal w_consulta_base::sumar(const char16_t* columna) const
{
    rt::Decimal total = 0;
    for (int f = 1; f <= dw_1_->row_count(); ++f)
        total += dw_1_->get_item_decimal(f, columna).value_or(rt::Decimal(0));
    return total;
}

void w_consulta_base::nota(const QString& texto) { st_nota_->setText(texto); }

QWidget* w_consulta_base::agregar_boton(QHBoxLayout* fila, const char* nombre, const QString& texto)
{
    auto* b = new QPushButton(texto, widget());
    b->setObjectName(QString::fromLatin1(nombre));
    fila->addWidget(b);
    return b;
}
