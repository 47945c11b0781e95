#include "quarzext.h"

#include "quarzmain.h"
#include "quarzwin1.h"
#include "settings/n_configuracion_del_programa.h"

// Classes and functions register themselves in their own files as the library loads.
void quarzext_load()
{
    quarzmain_load();
    quarzwin1_load();
    // Title, registry key and addresses from the settings file.
    n_configuracion_del_programa::cargar();
}
