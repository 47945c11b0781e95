/*
 * Searches one company's journal lines between two dates, with an account and a text as further
 * filters, and adds up their debit and credit. crear_filtros builds the controls that of_buscar
 * reads, so it has to run before the first search: until then the pointers are null. Both totals
 * are cleared at the start of every search and set again only once the rows are in.
 */
#include "queries/w_consulta_detalles_libro_diario.h"

#include "accounting/EscritorDeDocumentos.h"
#include "core/Clock.h"
#include "core/Registration.h"
#include "dw/view/DataWindow.h"
#include "text/f_cantidad_de.h"
#include "win/MessageBox.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

w_consulta_detalles_libro_diario::w_consulta_detalles_libro_diario()
    : w_consulta_base(QStringLiteral("w_consulta_detalles_libro_diario"), QStringLiteral("Detalles del libro diario"),
                      QStringLiteral("d_consulta_detalles_libro_diario"))
{
}

void w_consulta_detalles_libro_diario::crear_filtros(QHBoxLayout* fila)
{
    const QDate hoy = rt::Clock::today();
    const auto fecha = [&](const char* nombre, const QString& texto, const QDate& valor) {
        auto* etiqueta = new QLabel(texto, widget());
        auto* e = new QDateEdit(valor, widget());
        e->setObjectName(QString::fromLatin1(nombre));
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setCalendarPopup(true);
        etiqueta->setBuddy(e);
        fila->addWidget(etiqueta);
        fila->addWidget(e);
        return e;
    };
    // The range starts as the whole current month: on 15/02/2024 it runs from 01/02/2024 to
    // 29/02/2024, as daysInMonth allows for leap years.
    em_desde_ = fecha("em_desde", QStringLiteral("Desde:"), QDate(hoy.year(), hoy.month(), 1));
    em_hasta_ = fecha("em_hasta", QStringLiteral("Hasta:"), QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
    const auto texto = [&](const char* nombre, const QString& etiqueta_texto, int estirar) {
        auto* etiqueta = new QLabel(etiqueta_texto, widget());
        auto* e = new QLineEdit(widget());
        e->setObjectName(QString::fromLatin1(nombre));
        etiqueta->setBuddy(e);
        fila->addWidget(etiqueta);
        fila->addWidget(e, estirar);
        // Enter in either box searches just as the button does. The box is also the connection's
        // context, so the connection ends with it.
        QObject::connect(e, &QLineEdit::returnPressed, e, [this] { of_buscar(); });
        return e;
    };
    sle_cuenta_ = texto("sle_cuenta", QStringLiteral("Cuenta que empieza con:"), 1);
    sle_texto_ = texto("sle_texto", QStringLiteral("Texto:"), 2);
    auto* b = static_cast<QPushButton*>(agregar_boton(fila, "pb_buscar", QStringLiteral("Buscar")));
    QObject::connect(b, &QPushButton::clicked, b, [this] { of_buscar(); });
}

int w_consulta_detalles_libro_diario::of_buscar()
{
    debe_ = 0;
    haber_ = 0;
    // Equal dates pass and search a single day. For a reversed range the old rows and note go
    // before the message, so nothing on screen contradicts the zero totals.
    if (em_desde_->date() > em_hasta_->date()) {
        dw_1()->reset();
        nota({});
        rt::message_box(QStringLiteral("Fechas"), QStringLiteral("La fecha inicial es posterior a la final."), rt::Icon::Exclamation);
        return -1;
    }
    const int filas = recuperar({guardia_.empresa(), em_desde_->date(), em_hasta_->date(), sle_cuenta_->text().trimmed(),
                                 sle_texto_->text().trimmed()});
    // A failed retrieval hands on its negative code with the totals still at zero.
    if (filas < 0)
        return filas;
    debe_ = sumar(u"debe");
    haber_ = sumar(u"haber");
    nota(QStringLiteral("%1.   Total debe: %2   Total haber: %3")
             .arg(f_cantidad_de(filas, QStringLiteral("línea"), QStringLiteral("líneas")), qz::EscritorDeDocumentos::monto(debe_),
                  qz::EscritorDeDocumentos::monto(haber_)));
    return filas;
}

RT_REGISTER_CLASS(w_consulta_detalles_libro_diario);
