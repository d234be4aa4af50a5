// A CPU library that is only a front over a core it links (the narrow CPU
// library): its routines, and the reports they make, are the core's.
