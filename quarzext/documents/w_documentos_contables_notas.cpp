/*
 * Edits a company's notes for one year in a grid, on top of what w_catalogo_base provides. Opening
 * loads the years and settles on one before the base open runs; ii_ano holds the choice, and ano()
 * turns it into the key that loading and inserting use. Choosing another year stores its index and
 * calls ue_dw_recuperar. Saving checks the rows here and reaches the base only when they pass.
 */
#include "documents/w_documentos_contables_notas.h"

#include "app/globals.h"
#include "catalogs/f_nueva_llave.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "win/MessageBox.h"
#include "win/Units.h"

#include <QComboBox>
#include <QSet>

namespace {

const QString k_titulo = QStringLiteral("Notas a los estados financieros");
// Room above the grid for the year chooser, in units.
constexpr int k_alto_ano = 100;

} // namespace

w_documentos_contables_notas::w_documentos_contables_notas()
{
    set_class_name(QStringLiteral("w_documentos_contables_notas"));
    set_dataobject(QStringLiteral("d_notas_estados_financieros"));
    define_event(QStringLiteral("open"), &w_documentos_contables_notas::open);
}

w_documentos_contables_notas::~w_documentos_contables_notas() = default;

void w_documentos_contables_notas::create_controls()
{
    w_catalogo_base::create_controls();
    ddlb_ano_ = new QComboBox(tabpage_1());
    ddlb_ano_->setObjectName(QStringLiteral("ddlb_ano"));
    // Code and user changes both arrive here, so those made under ib_cargando are dropped. ii_ano
    // moves only once the change is accepted; until then it keeps the index that a refusal puts
    // back.
    QObject::connect(ddlb_ano_, &QComboBox::currentIndexChanged, ddlb_ano_, [this](int indice) {
        if (ib_cargando || indice == ii_ano)
            return;
        if (of_hay_cambios()
            && rt::message_box(k_titulo, QStringLiteral("Hay cambios sin guardar que se perderán al cambiar de año. ¿Desea continuar?"),
                               rt::Icon::Question, rt::Buttons::YesNo, 2)
                   != 1) {
            ib_cargando = true;
            ddlb_ano_->setCurrentIndex(ii_ano);
            ib_cargando = false;
            return;
        }
        ii_ano = indice;
        ue_dw_recuperar();
    });
}

rt::Value w_documentos_contables_notas::open(const rt::Args& a)
{
    if (!guardia_.tomar()) {
        close();
        return {};
    }
    set_title(guardia_.titulo(k_titulo));
    tab_1()->setTabText(0, k_titulo);
    rt::Transaction* tr = qz::transaccion();
    if (tr) {
        rt::Statement anos(*tr, QStringLiteral("SELECT id_periodo_anual, nombre FROM periodos_anuales WHERE idf_empresa = ? ORDER BY ano"));
        int rc = anos.open({guardia_.empresa()});
        Ano ano;
        // A nonzero code from open or fetch ends the loop, whether the rows ran out or an error
        // came; the years read so far stay.
        while (rc == 0 && (rc = anos.fetch({ano.id, ano.nombre})) == 0)
            anos_.append(ano);
    }
    // Adding the first item to an empty combo box already selects it and emits the signal, so the
    // flag goes up before the fill.
    ib_cargando = true;
    for (const Ano& ano : std::as_const(anos_))
        ddlb_ano_->addItem(ano.nombre);
    // The query sorts by ano, so the last entry is the latest: three years give index 2, none
    // gives -1, for which ano() answers an empty key.
    ii_ano = int(anos_.size()) - 1;
    ddlb_ano_->setCurrentIndex(ii_ano);
    ib_cargando = false;
    w_catalogo_base::open(a);
    of_set_columna_llave(dw_1(), QStringLiteral("numero"));
    of_set_columnas(QStringLiteral("numero"), QStringLiteral("titulo"));
    of_set_descripcion(QStringLiteral("la nota"), QStringLiteral("titulo"));
    return {};
}

QString w_documentos_contables_notas::ano() const { return ii_ano >= 0 ? anos_[ii_ano].id : QString(); }

void w_documentos_contables_notas::of_ajustar_controles()
{
    w_catalogo_base::of_ajustar_controles();
    if (!ddlb_ano_)
        return;
    ib_ajustando = true;
    // The combo spans 5 to 95 and the grid starts at 100. The grid gives up 100 units of height
    // but keeps at least 200: 1500 becomes 1400, 250 becomes 200.
    ddlb_ano_->setGeometry(rt::Units::to_px(5, 5, 1200, k_alto_ano - 10));
    dw_1()->move(5, k_alto_ano);
    dw_1()->resize(dw_1()->width(), std::max(200, dw_1()->height() - k_alto_ano));
    ib_ajustando = false;
}

void w_documentos_contables_notas::ue_dw_recuperar()
{
    rt::Transaction* tr = qz::transaccion();
    if (rt::DataStore* cuentas = dw_1()->get_child(QStringLiteral("idf_cuenta_contable"))) {
        cuentas->set_trans_object(tr);
        cuentas->retrieve({guardia_.empresa()});
    }
    // Emptied first, so that without a year the grid stays blank instead of keeping the previous
    // rows.
    dw_1()->reset();
    if (!ano().isEmpty())
        dw_1()->retrieve({guardia_.empresa(), ano()});
}

void w_documentos_contables_notas::ue_insertar()
{
    if (ano().isEmpty()) {
        rt::message_box(k_titulo, QStringLiteral("La empresa no tiene años fiscales: cree primero el año fiscal."), rt::Icon::Exclamation);
        return;
    }
    // The next number after the highest the year shows.
    int siguiente = 1;
    // Counted before the base adds its row. Gaps are not filled: 1, 2 and 5 give 6. A null number
    // counts as 0.
    for (int fila = 1; fila <= dw_1()->row_count(); ++fila)
        siguiente = std::max(siguiente, int(dw_1()->get_item(fila, u"numero").int_or(0)) + 1);
    w_catalogo_base::ue_insertar();
    const int fila = dw_1()->get_row();
    if (fila <= 0)
        return;
    dw_1()->set_item(fila, u"id_nota_estados_financieros", f_nueva_llave());
    dw_1()->set_item(fila, u"idf_empresa", guardia_.empresa());
    dw_1()->set_item(fila, u"idf_periodo_anual", ano());
    dw_1()->set_item(fila, u"numero", std::int32_t(siguiente));
    dw_1()->set_column(QStringLiteral("titulo"));
}

std::int32_t w_documentos_contables_notas::ue_salvar()
{
    // Brings the value still being typed into the buffer, so that the checks below see it.
    if (dw_1()->accept_text() == -1)
        return -1;
    QSet<int> numeros;
    for (int fila = 1; fila <= dw_1()->row_count(); ++fila) {
        // A missing number reads as 0, so two rows without one count as a duplicate. With 1, 2, 2
        // the loop stops at the third row and makes it current.
        const int numero = int(dw_1()->get_item(fila, u"numero").int_or(0));
        if (numeros.contains(numero)) {
            rt::message_box(k_titulo,
                            QStringLiteral("La nota número %1 está dos veces en el año. Cada nota lleva su propio número; no se "
                                           "guardó ningún cambio.")
                                .arg(numero),
                            rt::Icon::Exclamation);
            dw_1()->set_row(fila);
            dw_1()->set_column(QStringLiteral("numero"));
            return -1;
        }
        numeros.insert(numero);
        if (dw_1()->get_item_string(fila, u"titulo").trimmed().isEmpty()) {
            rt::message_box(k_titulo, QStringLiteral("La nota número %1 no tiene título; no se guardó ningún cambio.").arg(numero),
                            rt::Icon::Exclamation);
            dw_1()->set_row(fila);
            dw_1()->set_column(QStringLiteral("titulo"));
            return -1;
        }
    }
    return w_catalogo_base::ue_salvar();
}

RT_REGISTER_CLASS(w_documentos_contables_notas);
