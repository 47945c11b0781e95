#pragma once

#include <QString>

// A file that a tool writes under a name of its own beside its final one, and that takes the
// final name only once it is complete: a run that fails, is cancelled or is killed (the program
// with it) never leaves a half-made file under the name the user was promised. The temporary
// name carries the machine's name and the program's process id
// ("<final>.<equipo>.<pid>.incompleto"), so the next run in that folder knows a leftover of a
// run of this machine that no longer lives and removes it; what another machine writes into a
// shared folder is never touched (its process ids mean nothing here), nor a name of another
// form. The station keeps the folders it wrote into, and the next start of the program clears
// them all (of_limpiar_la_estacion).
class n_archivo_en_curso {
public:
    explicit n_archivo_en_curso(QString final);
    // Removes the temporary file unless it took its final name or was let go.
    ~n_archivo_en_curso();
    n_archivo_en_curso(const n_archivo_en_curso&) = delete;
    n_archivo_en_curso& operator=(const n_archivo_en_curso&) = delete;

    const QString& of_final() const { return final_; }
    const QString& of_temporal() const { return temporal_; }

    // Gives the complete file its final name, never over a file that is there by now. False
    // with the reason in Spanish.
    bool of_colocar(QString* error);
    // The tool still writes it: it stays where it is.
    void of_soltar() { soltado_ = true; }

    // Removes the temporary files of runs whose program no longer runs, from `carpeta`.
    static void of_limpiar(const QString& carpeta);
    // The same in every folder this station wrote into; a folder with no run alive left in it
    // leaves the list.
    static void of_limpiar_la_estacion();
    // The station's list of those folders, one a line, in the configuration folder.
    static QString of_lista_de_carpetas();
    // This machine's name as temporary names carry it: letters, digits and "-".
    static QString of_equipo();

private:
    QString final_;
    QString temporal_;
    bool soltado_ = false;
};
