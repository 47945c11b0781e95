/*
 * Finds a command for the desktop calculator and launches it as a separate process.
 * f_calculadora_del_sistema takes the command from qz_comando_calculadora, splits it into program
 * and arguments, and turns both failures, no command and no start, into a message that names the
 * settings key to edit and a result of -1.
 */
#include "programs/f_calculadora_del_sistema.h"

#include "core/Registration.h"
#include "platform/IniFile.h"
#include "settings/n_configuracion_del_programa.h"
#include "win/MessageBox.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

QString qz_comando_calculadora()
{
    const QString comando =
        rt::IniFile(n_configuracion_del_programa::archivo()).profile_string(QStringLiteral("Programas"), QStringLiteral("Calculadora"));
    // A value of blanks alone counts as unset and falls through to the search below.
    if (!comando.trimmed().isEmpty())
        return comando.trimmed();
    for (const char* programa : {"gnome-calculator", "kcalc", "galculator", "xcalc"}) {
        const QString ruta = QStandardPaths::findExecutable(QString::fromLatin1(programa));
        if (!ruta.isEmpty())
            return ruta;
    }
    return {};
}

std::int16_t f_calculadora_del_sistema()
{
    const QString donde = QStringLiteral("la clave Calculadora de la sección [Programas] del archivo %1")
                              .arg(QDir::toNativeSeparators(n_configuracion_del_programa::archivo()));
    const QString comando = qz_comando_calculadora();
    if (comando.isEmpty()) {
        rt::message_box(QStringLiteral("Calculadora del sistema"),
                        QStringLiteral("No encontré una calculadora en este equipo. Instale gnome-calculator, kcalc, "
                                       "galculator o xcalc, o escriba el comando de la suya en %1.")
                            .arg(donde),
                        rt::Icon::Exclamation);
        return -1;
    }
    // Splits on spaces but keeps quoted parts whole, so "/opt/mi calc/run" -x, quotes included,
    // gives that path as program and -x as its one argument. The emptiness test comes first
    // because takeFirst needs a non-empty list.
    QStringList partes = QProcess::splitCommand(comando);
    const QString programa = partes.isEmpty() ? QString() : partes.takeFirst();
    if (programa.isEmpty() || !QProcess::startDetached(programa, partes)) {
        rt::message_box(QStringLiteral("Calculadora del sistema"),
                        QStringLiteral("No pude iniciar la calculadora con el comando «%1». Revise %2.").arg(comando, donde),
                        rt::Icon::Exclamation);
        return -1;
    }
    return 1;
}

RT_REGISTER_FUNCTION(f_calculadora_del_sistema);
