/*
 * Turns the pattern into a number of digits per level and compares each account of the company
 * with it. Accounts are read one by one and only the misfits are counted; a read that breaks off
 * gives nothing, not the count so far.
 */
#include "checks/f_patron_de_niveles.h"

#include "app/globals.h"
#include "core/Log.h"
#include "core/Registration.h"
#include "db/Transaction.h"

#include <QList>
#include <QRegularExpression>

namespace {

// Digits per level, or nothing when the text is not a level pattern.
std::optional<QList<qsizetype>> digitos_por_nivel(const QString& patron)
{
    QList<qsizetype> digitos;
    const QStringList grupos = patron.split(u'-');
    for (qsizetype i = 0; i < grupos.size(); ++i) {
        const QString nivel = QString::number(i + 1);
        const QString& grupo = grupos[i];
        // A group must be its level number repeated: "1-22-333" gives 1, 2 and 3 digits. From
        // level 10 the number itself takes two characters, so "1010" in the tenth group means two
        // digits.
        if (grupo.size() % nivel.size() != 0 || grupo != nivel.repeated(grupo.size() / nivel.size()))
            return std::nullopt;
        digitos.append(grupo.size() / nivel.size());
    }
    return digitos;
}

} // namespace

std::optional<std::int32_t> f_patron_de_niveles(const QString& empresa, const QString& patron)
{
    if (patron.isEmpty())
        return 0;
    const auto digitos = digitos_por_nivel(patron);
    if (!digitos) {
        rt::log_error(QStringLiteral("Patrón de niveles ilegible: %1").arg(patron));
        return std::nullopt;
    }
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected())
        return std::nullopt;
    rt::Statement cuentas(*tr, QStringLiteral("SELECT cuenta, nivel FROM cuentas_contables WHERE idf_empresa = ?"));
    if (cuentas.open({empresa}) != 0) {
        rt::log_error(QStringLiteral("Patrón de niveles: %1").arg(tr->sql_err_text()));
        return std::nullopt;
    }
    static const QRegularExpression separador(QStringLiteral("\\D"));
    std::int32_t fuera = 0;
    QString cuenta;
    std::int32_t nivel = 0;
    int codigo = 0;
    while ((codigo = cuentas.fetch({cuenta, nivel})) == 0) {
        const QStringList partes = cuenta.split(separador);
        // An account may stop before the pattern's last level. With "1-22-333", the account 1.05
        // of nivel 2 fits, while 1.5 does not, having one digit where two are due.
        bool encaja = partes.size() == nivel && partes.size() <= digitos->size();
        // The loop runs only if the sizes above agreed, which keeps the index within digitos.
        for (qsizetype i = 0; encaja && i < partes.size(); ++i)
            encaja = partes[i].size() == (*digitos)[i];
        if (!encaja)
            ++fuera;
    }
    cuentas.close();
    // The loop ends both at the last row and on an error; only -1 tells the error apart.
    if (codigo == -1) {
        rt::log_error(QStringLiteral("Patrón de niveles: %1").arg(tr->sql_err_text()));
        return std::nullopt;
    }
    return fuera;
}

RT_REGISTER_FUNCTION(f_patron_de_niveles);
