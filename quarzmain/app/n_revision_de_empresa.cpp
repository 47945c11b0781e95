/*
 * Runs a table of integrity checks on a company and shows the warnings that apply. Two fixed lists
 * describe the checks as data, and revisar walks one of them: it builds the arguments, calls the
 * function by name through the registry, tests the answer and shows the row's boxes. Adding a
 * check normally means adding a row, while a new kind of argument or test needs a branch in
 * revisar.
 */
#include "app/n_revision_de_empresa.h"

#include "app/globals.h"
#include "app/n_empresa_actual.h"
#include "core/FunctionRegistry.h"
#include "win/MessageBox.h"

namespace {

using Revision = n_revision_de_empresa::Revision;
using A = n_revision_de_empresa::Argumentos;
using W = n_revision_de_empresa::Aviso;

// A grave fault: what is wrong, that work must stop, and where to correct it.
QList<n_revision_de_empresa::Caja> grave(const QString& falta, const QString& correccion)
{
    // The three boxes are shown in this order. Only the first takes its text from the fault, so a
    // "%1" in falta reaches the user as a number.
    const QString titulo = QStringLiteral("Advertencia de error grave");
    return {{titulo, falta},
            {titulo, QStringLiteral("No continue operando así y corríjalo.")},
            {QStringLiteral("Forma de corregir"), correccion}};
}

// Shared by the two branch checks, whose correction is the same.
const QString k_sucursales = QStringLiteral(
    "Ayuda ->Departamento de soporte->Correcciones automatizadas ->Corrección de problemas de sucursales de otras empresas");

// Unlike the counting checks, this one answers a truth value, hence W::Verdadero.
Revision descuadrados()
{
    return {QStringLiteral("f_hay_documentos_descuadrados"), A::Empresa, W::Verdadero,
            {{QStringLiteral("Advertencia"),
              QStringLiteral("Esta empresa tiene documentos contables descuadrados.  Puede consultar Reportes -> Monitoreo del "
                             "administrador -> Errores y validaciones -> Errores de asientos descuadrados")}}};
}

// The caller gives the menu path because the two frames send the user to different places for the
// same fault.
Revision totalizadoras(const QString& donde)
{
    return {QStringLiteral("f_operaciones_en_cuentas_totalizadoras"), A::Empresa, W::MayorQueCero,
            {{QStringLiteral("Advertencia"),
              QStringLiteral("Esta empresa tiene operaciones contables en cuentas totalizadoras.  Puede consultar ") + donde}}};
}

} // namespace

const QList<Revision>& n_revision_de_empresa::del_marco()
{
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid. The order of the rows is the order in which the user sees the warnings. The first row
    // has no boxes and W::Nunca: its function is called, but its answer is not used.
    static const QList<Revision> revisiones{
        {QStringLiteral("f_patron_de_niveles"), A::EmpresaYPatron, W::Nunca, {}},
        {QStringLiteral("f_operaciones_con_cuenta_error"), A::EmpresaYFalso, W::MayorQueCero,
         grave(QStringLiteral("Esta empresa tiene documentos con cuentas que no están asociadas a la empresa"),
               QStringLiteral("Ayuda ->Departamento de soporte->Correcciones automatizadas ->Corrección de problemas de cuentas "
                              "de otras empresas"))},
        {QStringLiteral("f_tipos_de_documento_con_sucursal_ajena"), A::EmpresaYFalso, W::MayorQueCero,
         grave(QStringLiteral("Esta empresa tiene 'Tipos de Documentos' con sucursales que no están asociadas a la empresa"),
               k_sucursales)},
        {QStringLiteral("f_documentos_con_sucursal_ajena"), A::EmpresaYFalso, W::MayorQueCero,
         grave(QStringLiteral("Esta empresa tiene %1 'Documentos Contables' con sucursales que no están asociadas a la empresa"),
               k_sucursales)},
        {QStringLiteral("f_tipos_de_documento_con_cuenta_bancaria_ajena"), A::EmpresaYFalso, W::MayorQueCero,
         grave(QStringLiteral("Esta empresa tiene 'Tipos de Documentos' con CUENTAS BANCARIAS que no están asociadas a la "
                              "empresa"),
               QStringLiteral("Para esta empresa: Revise todos los 'Tipos de Documentos' en el campo de cuenta bancaria hasta "
                              "estar seguro de que es consistente"))},
        descuadrados(),
        totalizadoras(QStringLiteral("Reportes -> Listados varios -> Errores de cuentas totalizadoras")),
    };
    return revisiones;
}

const QList<Revision>& n_revision_de_empresa::del_marco_anterior()
{
    static const QList<Revision> revisiones{
        descuadrados(),
        totalizadoras(QStringLiteral(
            "Reportes -> Monitoreo del administrador -> Errores y validaciones -> Errores de cuentas totalizadoras")),
    };
    return revisiones;
}

void n_revision_de_empresa::revisar(const QString& empresa, const QList<Revision>& revisiones)
{
    auto& functions = rt::FunctionRegistry::instance();
    for (const Revision& r : revisiones) {
        // The company key is the first argument of every check; the row's kind decides whether a
        // second one follows.
        rt::Args args{empresa};
        if (r.argumentos == Argumentos::EmpresaYFalso) {
            args.append(false);
        } else if (r.argumentos == Argumentos::EmpresaYPatron) {
            // The pattern comes from the global mask, not from the empresa parameter, so that
            // company must already be the open one when revisar is called. A mask "#.##" passes
            // "1-22".
            QString edicion, patron;
            n_empresa_actual::convertir_mascara(qz::gs_mascara_cuenta, edicion, patron);
            args.append(patron);
        }
        const rt::Value respuesta = functions.call(r.funcion, args);
        // An answer that is null or cannot be read as the expected type falls back to 0 or false
        // and gives no warning. For MayorQueCero, 3 warns while 0 and negative numbers do not;
        // Nunca always ends in false.
        const bool avisa = r.aviso == Aviso::MayorQueCero ? respuesta.int_or(0) > 0
                           : r.aviso == Aviso::Verdadero  ? respuesta.to_bool().value_or(false)
                                                          : false;
        if (!avisa)
            continue;
        // The number is put in only where the text has the mark, since QString::arg complains when
        // there is none. An answer of 12 turns "tiene %1 'Documentos Contables'" into "tiene 12
        // 'Documentos Contables'".
        for (const Caja& caja : r.cajas)
            rt::message_box(caja.titulo,
                            caja.texto.contains(u"%1") ? caja.texto.arg(respuesta.int_or(0)) : caja.texto);
    }
}
