#pragma once

// The 18 parameters' identifiers, in the host's order.
namespace parameter_ids
{
inline const char* const all[] = { "INPUT", "OUTPUT", "EQ", "TILT", "FILTER", "EQBYPASS", "COMP", "COMPDW", "SCCOMP",
                                   "COMPBYPASS", "TRIODE", "PENTODE", "TAPE", "DISTORBYPASS", "BLEND", "PARALLEL",
                                   "FLIP", "BYPASS" };
} // namespace parameter_ids
