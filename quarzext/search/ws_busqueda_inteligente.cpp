#include "search/ws_busqueda_inteligente.h"

#include "app/globals.h"
#include "core/Application.h"
#include "core/Registration.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "win/MessageBox.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

ws_busqueda_inteligente::ws_busqueda_inteligente() : rt::Window(rt::WindowType::MdiSheet)
{
    set_class_name(QStringLiteral("ws_busqueda_inteligente"));
    define_event(QStringLiteral("open"), [this](const rt::Args&) {
        sle_texto_->setText(rt::Application::instance().message().string_parm);
        buscar();
        return rt::Value();
    });
}

void ws_busqueda_inteligente::create_controls()
{
    set_title(QStringLiteral("Búsqueda"));
    auto* layout = new QVBoxLayout(widget());
    auto* label = new QLabel(QStringLiteral("Cuentas contables cuyo número o nombre contiene:"), widget());
    sle_texto_ = new QLineEdit(widget());
    sle_texto_->setObjectName(QStringLiteral("sle_texto"));
    dw_resultados_ = new QTableWidget(0, 3, widget());
    dw_resultados_->setObjectName(QStringLiteral("dw_resultados"));
    dw_resultados_->setHorizontalHeaderLabels({QStringLiteral("Cuenta"), QStringLiteral("Nombre"), QStringLiteral("Nivel")});
    dw_resultados_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    dw_resultados_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(label);
    layout->addWidget(sle_texto_);
    layout->addWidget(dw_resultados_);
    QObject::connect(sle_texto_, &QLineEdit::returnPressed, widget(), [this] { buscar(); });
    resize(3200, 1800);
}

int ws_busqueda_inteligente::buscar()
{
    dw_resultados_->setRowCount(0);
    const QString text = sle_texto_->text().trimmed();
    rt::Transaction* tr = qz::transaccion();
    if (text.isEmpty() || !tr || qz::gs_empresa.isEmpty())
        return 0;
    // The text is a bound value: quotes and wildcards typed by the user are plain characters.
    QString pattern = text.toUpper();
    pattern.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    pattern = u'%' + pattern + u'%';
    rt::Statement st(*tr, QStringLiteral("SELECT cuenta, nombre, nivel FROM cuentas_contables WHERE idf_empresa = ? AND "
                                         "(UPPER(cuenta) LIKE ? ESCAPE '\\' OR UPPER(nombre) LIKE ? ESCAPE '\\') ORDER BY cuenta"));
    if (st.open({qz::gs_empresa, pattern, pattern}) != 0) {
        rt::message_box(QStringLiteral("SQL Error"), tr->sql_err_text());
        return -1;
    }
    QList<rt::Value> row;
    while (st.fetch(row) == 0) {
        const int r = dw_resultados_->rowCount();
        dw_resultados_->insertRow(r);
        for (int c = 0; c < 3; ++c)
            dw_resultados_->setItem(r, c, new QTableWidgetItem(row.value(c).to_string()));
    }
    return dw_resultados_->rowCount();
}

RT_REGISTER_CLASS(ws_busqueda_inteligente);
