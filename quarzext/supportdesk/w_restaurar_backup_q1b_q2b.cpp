/*
 * Supplies the class name, title and text for a w_aviso_de_soporte, which shows them and closes;
 * no file is opened or read. Registered so that it can be opened by name.
 */
#include "supportdesk/w_restaurar_backup_q1b_q2b.h"

#include "core/Registration.h"

w_restaurar_backup_q1b_q2b::w_restaurar_backup_q1b_q2b()
    : w_aviso_de_soporte(QStringLiteral("w_restaurar_backup_q1b_q2b"), QStringLiteral("Restaurar de archivo Q1B o Q2B"),
                         QStringLiteral("Esta versión no puede leer los archivos Q1B ni Q2B de las generaciones anteriores del "
                                        "programa.\n\nPara restaurar una copia de la base de datos use Archivo ▸ Backup "
                                        "externo ▸ Restaurar backup externo (Crear archivo de base de datos)."))
{
}

RT_REGISTER_CLASS(w_restaurar_backup_q1b_q2b);
