/*
 * Runs one of a fixed set of data corrections, picked by its name in a map. Most of them go
 * through the same steps: a check of the open company or of the admin user, a question, `ejecutar`
 * for the statements and `asegurar` for the commit. `ejecutar` leaves its changes uncommitted, so
 * whoever calls it must end with `asegurar` or `revertir`; some corrections ask the user again
 * between the two. A correction answers 1 when done, 0 when it was refused or called off, and -1
 * when it failed.
 */
#include "corrections/f_correccion_automatizada.h"

#include "app/globals.h"
#include "core/Application.h"
#include "core/FunctionRegistry.h"
#include "core/MessageObject.h"
#include "core/Registration.h"
#include "db/DbErrorText.h"
#include "db/Transaction.h"
#include "services/f_acorde_de_soporte.h"
#include "win/MessageBox.h"
#include "win/Window.h"

#include <functional>
#include <map>

namespace {

// One statement and the values for its question marks, in the order they appear in the text. A
// statement without parameters leaves `valores` empty.
struct Sentencia {
    QString sql;
    rt::Args valores{};
};

// Opens both questions of aplicaciones_null, the one before the statements and the one before the
// commit.
const QString k_delicado = QStringLiteral("Proceso delicado. No lo ejecute si no es por instrucciones del soporte técnico. ");

// True only for the first button, Yes; with YesNoCancel, No and Cancel both give false.
// `por_omision` is the default button's position, so 2 is No and 3 is Cancel.
bool pregunta(const QString& titulo, const QString& texto, rt::Icon icono = rt::Icon::Question,
              rt::Buttons botones = rt::Buttons::YesNo, int por_omision = 2)
{
    return rt::message_box(titulo, texto, icono, botones, por_omision) == 1;
}

// Tests the open company and tells the user when there is none, so callers simply return 0.
bool hay_empresa()
{
    if (!qz::gs_empresa.isEmpty())
        return true;
    rt::message_box(QStringLiteral("Alerta"), QStringLiteral("Debe tener una empresa abierta para esta corrección."));
    return false;
}

// Whatever changes the rows of every company is the administrator's alone.
bool es_admin()
{
    // The comparison is exact, capitals included.
    if (qz::gs_usuario == u"admin")
        return true;
    rt::message_box(QStringLiteral("Alerta"), QStringLiteral("Solo el usuario admin puede corregir datos de todas las empresas."),
                    rt::Icon::StopSign);
    return false;
}

// The failure's box, with the database's text under `encabezado` when there is one, and then the
// ROLLBACK: nothing of the correction stays.
void fracaso(const QString& texto, const QString& encabezado = {})
{
    // The box comes before the rollback, so the transaction stays open until the user closes it.
    rt::message_box(QStringLiteral("Error"), encabezado.isEmpty() ? texto : encabezado + u'\n' + texto);
    if (rt::Transaction* tr = qz::transaccion())
        tr->rollback();
}

// Runs the statements in order, the transaction asked afresh for each; the first that fails
// ends the run with its failure.
bool ejecutar(const QList<Sentencia>& sentencias, const QString& encabezado = {})
{
    // Nothing is committed here. After true, the changes wait in the transaction for `asegurar` or
    // `revertir`.
    for (const Sentencia& s : sentencias) {
        rt::Transaction* tr = qz::transaccion();
        if (!tr || !tr->is_connected()) {
            rt::message_box(QStringLiteral("Error"), QStringLiteral("No hay conexión con la base de datos."), rt::Icon::StopSign);
            return false;
        }
        // Only -1 is a failure. A statement that finds no rows to change passes, so running a
        // correction again on corrected data succeeds.
        if (tr->execute(s.sql, s.valores) == -1) {
            fracaso(rt::DbErrorText::for_user(*tr), encabezado);
            return false;
        }
    }
    return true;
}

// Commits what `ejecutar` left pending. A failed commit is shown and rolled back by `fracaso`;
// without a transaction the box has no database text to show.
bool asegurar(const QString& encabezado = {})
{
    rt::Transaction* tr = qz::transaccion();
    if (tr && tr->commit() == 0)
        return true;
    fracaso(tr ? rt::DbErrorText::for_user(*tr) : QString(), encabezado);
    return false;
}

// Discards the pending changes when the user decides against them, without a message of its own.
void revertir()
{
    if (rt::Transaction* tr = qz::transaccion())
        tr->rollback();
}

// Sets to 0 the VAT of purchase and sales documents (books C and V) for one month of the open
// company. Documents whose `iva` is null or already 0 do not meet `d.iva <> 0` and are not
// touched.
int iva_de_pequenos()
{
    if (!hay_empresa() ||
        !pregunta(QStringLiteral("Delicado"),
                  QStringLiteral("Por favor confirme una operación delicada. ¿Está seguro que desea volver a cero el IVA de "
                                 "documentos de compra y venta de pequeños contribuyentes?")))
        return 0;
    // The window leaves the chosen period's key in the application's message object, which is read
    // at once, before another window can replace it. An empty key ends the correction with nothing
    // changed.
    rt::Window::open_response(QStringLiteral("w_seleccion_de_periodo"), qz::gs_empresa);
    const QString periodo = rt::Application::instance().message().string_parm;
    if (periodo.isEmpty())
        return 0;
    // Only a company under the small-taxpayer regime: elsewhere the VAT is the books' own.
    // Withholdings (ISR) stay as they are.
    const Sentencia reset{QStringLiteral("UPDATE documentos_contables d SET d.iva = 0 "
                                         "WHERE d.idf_periodo_mensual = ? AND d.idf_empresa = ? AND d.iva <> 0 "
                                         "AND EXISTS (SELECT 1 FROM tipos_de_documento t WHERE t.id_tipo_de_documento = "
                                         "d.idf_tipo_de_documento AND t.libro IN ('C', 'V')) "
                                         "AND EXISTS (SELECT 1 FROM empresas e WHERE e.id_empresa = d.idf_empresa "
                                         "AND e.regimen_iva = 'PEQUENO')"),
                          {periodo, qz::gs_empresa}};
    // The order of the `||` matters: the commit is tried only if the statement ran, and each of
    // the two has already told the user of its own failure.
    if (!ejecutar({reset}) || !asegurar())
        return -1;
    rt::message_box(QStringLiteral("Éxito"), QStringLiteral("Comando de actualización realizadon con éxito. He eliminado con "
                                                            "éxito los valores de IVA para el mes solicitado"));
    return 1;
}

// The statement has no company condition and changes the detail rows of the whole database, which
// is why the admin check comes before the question.
int cantidades_null()
{
    if (!es_admin() ||
        !pregunta(QStringLiteral("Delicado"), QStringLiteral("Por favor confirme una operación delicada. ¿Está seguro que desea "
                                                             "volver a cero los valores NULL de los detalles de diario?")))
        return 0;
    if (!ejecutar({{QStringLiteral("UPDATE detalles_de_documentos SET cantidad = 0 WHERE cantidad IS NULL")}}) || !asegurar())
        return -1;
    rt::message_box(QStringLiteral("Proceso terminado"),
                    QStringLiteral("He corregido todos los detalles que tenían NULL en la cantidad y los he convertido en 0"));
    return 1;
}

// Each period's place in its fiscal year, by its date (the closing period, on the year's last
// day, after the twelfth month); periods of one day keep the order of their keys. The place is
// reckoned from columns the statements do not change, so it stands whatever order the rows are
// updated in.
const QString k_lugar_por_fecha = QStringLiteral(
    "(SELECT COUNT(*) FROM periodos_mensuales o WHERE o.idf_periodo_anual = p.idf_periodo_anual "
    "AND (o.mes < p.mes OR (o.mes = p.mes AND o.id_periodo_mensual <= p.id_periodo_mensual)))");

// Runs the given renumbering and lets the user undo it before the commit. The first question
// defaults to Cancel. The updated rows stay uncommitted while the second question is on screen.
int orden_de_periodos(const QList<Sentencia>& sentencias)
{
    if (!pregunta(QStringLiteral("Alerta"),
                  QStringLiteral("Se dispone a hacer una operación delicada y mas le vale que tenga instrucciones del soporte "
                                 "técnico. Asegúrese de haber sacado un backup de la empresa"),
                  rt::Icon::StopSign, rt::Buttons::YesNoCancel, 3))
        return 0;
    if (!ejecutar(sentencias))
        return -1;
    // Here Yes means undo, the reverse of the other questions. The default is No, so Enter keeps
    // the changes and goes on to the commit.
    if (pregunta(QStringLiteral("Alerta del sistema"),
                 QStringLiteral("¿Los cambios fueron hechos. Todavía los puedo revertir. ¿Desea que los revierta?"))) {
        revertir();
        rt::message_box(QStringLiteral("Confirmación del sistema"), QStringLiteral("NO SE HIZO NINGÚN CAMBIO"), rt::Icon::StopSign);
        return 0;
    }
    if (!asegurar())
        return -1;
    rt::message_box(QStringLiteral("Confirmación del sistema"), QStringLiteral("Los cambios fueron hechos"), rt::Icon::StopSign);
    return 1;
}

// Numbers the open company's periods 1, 2, 3 and so on within each fiscal year. Two periods with
// the same `mes` and the keys 7 and 9, first in their year, get 1 and 2, because the count
// includes the row itself.
int orden_de_periodos_de_la_empresa()
{
    if (!hay_empresa())
        return 0;
    const rt::Args empresa{qz::gs_empresa};
    // The first statement moves the old numbers out of the way: 1, 2, 3 become 101, 102, 103, so
    // that a new 2 does not meet an old 2 still waiting for its turn. The order of the two must be
    // kept. k_lugar_por_fecha refers to the outer row as `p`, so the second statement needs that
    // alias.
    return orden_de_periodos(
        {{QStringLiteral("UPDATE periodos_mensuales SET correlativo = correlativo + 100 WHERE idf_empresa = ?"), empresa},
         {QStringLiteral("UPDATE periodos_mensuales p SET p.correlativo = ") + k_lugar_por_fecha +
              QStringLiteral(" WHERE p.idf_empresa = ?"),
          empresa}});
}

// The same renumbering for all companies, behind two conditions: f_acorde_de_soporte must answer
// true and the user must be admin.
int orden_de_periodos_de_todas()
{
    if (!f_acorde_de_soporte()) {
        rt::message_box(QStringLiteral("Alerta"), QStringLiteral("Opcion solo ejecutable bajo control del departamento de soporte"));
        return 0;
    }
    if (!es_admin())
        return 0;
    // Neither statement has a WHERE, so they reach every period; the places are still counted
    // separately for each fiscal year.
    return orden_de_periodos(
        {{QStringLiteral("UPDATE periodos_mensuales SET correlativo = correlativo + 100")},
         {QStringLiteral("UPDATE periodos_mensuales p SET p.correlativo = ") + k_lugar_por_fecha}});
}

// Turns null applied amounts into 0 in the documents of all companies. The two columns need
// separate statements, since a document may have a null in only one of them.
int aplicaciones_null()
{
    if (!es_admin() ||
        !pregunta(QStringLiteral("Confirme"), k_delicado + QStringLiteral("¿Desea continuar?"), rt::Icon::Question,
                  rt::Buttons::YesNoCancel, 2))
        return 0;
    if (!ejecutar({{QStringLiteral("UPDATE documentos_contables SET monto_aplicado_cxp = 0 WHERE monto_aplicado_cxp IS NULL")},
                   {QStringLiteral("UPDATE documentos_contables SET monto_aplicado_cxc = 0 WHERE monto_aplicado_cxc IS NULL")}}))
        return -1;
    // In this question Yes keeps the changes. No and Cancel both roll back and answer 0, as if the
    // correction had not been run.
    if (!pregunta(QStringLiteral("Confirme"), k_delicado + QStringLiteral("¿Desea asegurar los cambios ya efectuados ?"),
                  rt::Icon::Question, rt::Buttons::YesNoCancel, 2)) {
        revertir();
        return 0;
    }
    // No closing message here: the user has just confirmed the commit, and a failure shows its own
    // box.
    return asegurar() ? 1 : -1;
}

// A branch of another company becomes the first branch (by key) of the row's own company, or
// none when it has no branch.
const QString k_sucursal_ajena = QStringLiteral(
    "x.idf_sucursal IS NOT NULL AND NOT EXISTS (SELECT 1 FROM sucursales s WHERE s.id_sucursal = x.idf_sucursal "
    "AND s.idf_empresa = x.idf_empresa)");

// Shared course of the two branch corrections. `tabla` is only the name shown in the question;
// what is updated depends on `sentencia` alone. `hecho` is shown only after the commit.
int sucursales(const QString& tabla, const Sentencia& sentencia, const QString& hecho)
{
    if (!pregunta(QStringLiteral("Confirme"),
                  QStringLiteral("Corrección automática de sucursales en '%1'. ¿Desea ejecutarlo?").arg(tabla)))
        return 0;
    const QString no_conseguido = QStringLiteral("No he conseguido efectuar la actualización");
    if (!ejecutar({sentencia}, no_conseguido) || !asegurar(no_conseguido))
        return -1;
    rt::message_box(QStringLiteral("Mensaje del sistema"), hecho);
    return 1;
}

// If the open company has branches 3 and 7 and one of its document types points to branch 9 of
// another company, the type gets 3. A branch that no longer exists is replaced too, while a type
// without a branch is left alone.
int sucursales_de_tipos()
{
    if (!hay_empresa())
        return 0;
    // Both question marks take the open company: the first picks the branch, the second limits the
    // rows. k_sucursal_ajena calls the updated row `x`, so the statement must use that alias.
    return sucursales(QStringLiteral("Tipos de Documento"),
                      {QStringLiteral("UPDATE tipos_de_documento x SET x.idf_sucursal = (SELECT FIRST 1 s.id_sucursal "
                                      "FROM sucursales s WHERE s.idf_empresa = ? ORDER BY s.id_sucursal) "
                                      "WHERE x.idf_empresa = ? AND ") +
                           k_sucursal_ajena,
                       {qz::gs_empresa, qz::gs_empresa}},
                      QStringLiteral("Actualización de tabla 'DOCUMENTOS' efectuada"));
}

// Covers the documents of all companies, so the replacement is looked up by each row's own
// `idf_empresa` and the statement takes no values.
int sucursales_de_documentos()
{
    if (!es_admin())
        return 0;
    return sucursales(QStringLiteral("Documentos Contables"),
                      {QStringLiteral("UPDATE documentos_contables x SET x.idf_sucursal = (SELECT FIRST 1 s.id_sucursal "
                                      "FROM sucursales s WHERE s.idf_empresa = x.idf_empresa ORDER BY s.id_sucursal) "
                                      "WHERE ") +
                       k_sucursal_ajena},
                      QStringLiteral("Actualización de tabla 'Documentos Contables' efectuada"));
}

// Once a fiscal year has an open period, the periods of the years before it that were left open
// are closed.
int nuevo_ano()
{
    if (!hay_empresa() || !pregunta(QStringLiteral("Confirme"),
                                    QStringLiteral("¿Está seguro de que desea ejecutar el proceso de correción?")))
        return 0;
    // With periods open in years 1 and 2 and none in year 3, the latest year with an open period
    // is 2, and only those of year 1 are closed. The closed rows belong to earlier years, so that
    // maximum does not move while the update runs. With no open period there is nothing to close.
    const Sentencia cierre{QStringLiteral(
                               "UPDATE periodos_mensuales p SET p.periodo_abierto = 'N' "
                               "WHERE p.idf_empresa = ? AND p.periodo_abierto = 'S' "
                               "AND (SELECT a.ano FROM periodos_anuales a WHERE a.id_periodo_anual = p.idf_periodo_anual) < "
                               "(SELECT MAX(a.ano) FROM periodos_anuales a WHERE a.idf_empresa = p.idf_empresa "
                               "AND EXISTS (SELECT 1 FROM periodos_mensuales m WHERE m.idf_periodo_anual = a.id_periodo_anual "
                               "AND m.periodo_abierto = 'S'))"),
                           {qz::gs_empresa}};
    if (!ejecutar({cierre}) || !asegurar())
        return -1;
    // Success is not announced here; the caller has only the 1 to go by.
    return 1;
}

int nits_con_cr()
{
    if (!es_admin() ||
        !pregunta(QStringLiteral("Alerta"),
                  QStringLiteral("Correr la corrección automatizada de CR. Si no sabe lo que esto significa DETÉNGASE AQUÍ "
                                 "¿Está seguro que desea ejecutarlo?"),
                  rt::Icon::StopSign))
        return 0;
    // The work is done by a function called by name through the registry, without `ejecutar` or
    // `asegurar` here. An answer that is not a number counts as -1, and any number but 1 is turned
    // into -1 as well.
    return rt::FunctionRegistry::instance().call(QStringLiteral("f_corregir_nits_con_cr")).int_or(-1) == 1 ? 1 : -1;
}

} // namespace

int f_correccion_automatizada(const QString& correccion)
{
    // Built once, on the first call. The names are matched exactly, so a new correction needs its
    // function above and an entry here.
    static const std::map<QString, std::function<int()>> correcciones = {
        {QStringLiteral("iva_de_pequenos"), iva_de_pequenos},
        {QStringLiteral("cantidades_null"), cantidades_null},
        {QStringLiteral("orden_de_periodos"), orden_de_periodos_de_la_empresa},
        {QStringLiteral("orden_de_periodos_de_todas"), orden_de_periodos_de_todas},
        {QStringLiteral("aplicaciones_null"), aplicaciones_null},
        {QStringLiteral("sucursales_de_tipos"), sucursales_de_tipos},
        {QStringLiteral("sucursales_de_documentos"), sucursales_de_documentos},
        {QStringLiteral("nuevo_ano"), nuevo_ano},
        {QStringLiteral("nits_con_cr"), nits_con_cr},
    };
    // An unknown name answers -1 without a message, unlike the failures inside the corrections,
    // which show a box.
    const auto c = correcciones.find(correccion);
    return c == correcciones.end() ? -1 : c->second();
}

RT_REGISTER_FUNCTION(f_correccion_automatizada);
