/*
 * Builds a query whose duration the test chooses and finds the button that cancels a running one,
 * so a test can act while the database is busy.
 */
#include "support/consulta_lenta.h"

#include "dw/DwDefinition.h"

#include <QAbstractButton>
#include <QApplication>
#include <QProgressDialog>

// With espera at 500 the loop spins for about half a second before the first SUSPEND. It uses n as
// its counter, so n is set again before each row and the count never reaches the result.
std::shared_ptr<rt::DwDefinition> definicion_lenta()
{
    // 'NOW' is read anew at each turn, so the wait does not hang on the machine's speed.
    const QString sql = QStringLiteral(
        "EXECUTE BLOCK (espera INTEGER = :espera, falla INTEGER = :falla) RETURNS (n INTEGER) AS "
        "DECLARE desde TIMESTAMP; "
        "BEGIN "
        "  desde = CAST('NOW' AS TIMESTAMP); "
        "  n = 0; "
        "  WHILE (DATEDIFF(MILLISECOND FROM desde TO CAST('NOW' AS TIMESTAMP)) < espera) DO n = n + 1; "
        "  IF (falla = 1) THEN n = 1 / 0; "
        "  n = 1; SUSPEND; n = 2; SUSPEND; n = 3; SUSPEND; "
        "END");
    rt::DwDefinition::SourceColumn n;
    n.name = n.field = QStringLiteral("n");
    n.kind = rt::DwColumn::Kind::Long;
    auto def = rt::DwDefinition::from_columns(sql, {n});
    def->name = QStringLiteral("d_consulta_lenta");
    def->arguments = {{QStringLiteral("espera"), QStringLiteral("number")},
                      {QStringLiteral("falla"), QStringLiteral("number")}};
    return def;
}

// The button is matched by its exact text, mnemonic included, so one labelled "&Cancelar" would
// not be found. Progress boxes that exist but are hidden are passed over.
QAbstractButton* cancelar_de_la_caja_de_progreso()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* caja = qobject_cast<QProgressDialog*>(w); caja && caja->isVisible())
            for (QAbstractButton* b : caja->findChildren<QAbstractButton*>())
                if (b->text() == QLatin1String("Cancelar"))
                    return b;
    return nullptr;
}
