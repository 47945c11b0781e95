#pragma once

#include <QString>

namespace rt {

class MenuItem;

// The walks that make a live menu follow the open company and the user's rights.
class MenuState {
public:
    // The company-state walk over every item below `start`, at any depth: an item whose
    // upper-cased tag holds "EMPRESA=S" gets enabled := company_open, then one whose tag
    // holds "EMPRESA=N" gets enabled := !company_open (a tag with both ends at
    // !company_open). Items without either key keep their state; the items inside them are
    // walked all the same.
    static void apply_company_state(MenuItem& start, bool company_open);
    // Sets the enabled flag of every item below `root` whose rights name the routine
    // (without regard to case); the items inside them keep theirs. Answers how many it set.
    static int apply_rights(MenuItem& root, const QString& routine, bool enabled);
};

} // namespace rt
