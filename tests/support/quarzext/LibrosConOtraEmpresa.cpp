/*
 * Reads the demo company's key while the query still finds one company, then adds the second; the
 * counts and texts use the same transaction, so they see its uncommitted rows.
 */
#include "support/quarzext/LibrosConOtraEmpresa.h"

#include "db/Transaction.h"
#include "support/consultas.h"
#include "support/quarzext/otra_empresa.h"

void LibrosConOtraEmpresa::SetUp()
{
    ASSERT_EQ(tr().select_into(QStringLiteral("SELECT id_empresa FROM empresas"), {}, {demo}), 0);
    otra = otra_empresa(tr(), 12);
    ASSERT_FALSE(otra.isEmpty());
}

std::int64_t LibrosConOtraEmpresa::contar(const QString& sql, const rt::Args& args) { return numero_de(tr(), sql, args); }

QString LibrosConOtraEmpresa::texto(const QString& sql, const rt::Args& args) { return texto_de(tr(), sql, args); }
