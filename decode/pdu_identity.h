#pragma once

#include <QtGlobal>

namespace vxt {

// Rebuilds MFID, PDULevel and PDUID of the PDU record from its position (the box's MFID and
// the 1-based unit level). Not a change of any column.
void setPDUIdentity(int group, int box, int unit);

// The same for a circuit, outlet or sensor of the PDU: PDUID, the 1-based level and the id.
void setCircuitIdentity(int group, int box, int unit, int circuit);
void setOutletIdentity(int group, int box, int unit, int outlet);
void setSensorIdentity(int group, int box, int unit, int sensor);

} // namespace vxt
