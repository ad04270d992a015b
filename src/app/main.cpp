/*
 * Hands the whole run, standard streams included, to run_on_standard_streams.
 */
#include "app/program_flow.h"

int main() {
    // The status is always 1, on every path.
    return run_on_standard_streams();
}
