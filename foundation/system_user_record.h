#pragma once

#include <QString>

namespace vxt {

// One row of the five system users: index 0 the administrator, 1 to 4 the ordinary users.
struct SystemUserRecord
{
    QString SystemUserID; // "00".."04", the record's index as two digits
    QString Enable; // "1" the user may log in
    QString UserID; // login name
    QString Password; // password digest, 32 upper-case hexadecimal digits
    QString SystemCreated; // "1" on the administrator row the system created
    QString LastDateModified;
};

} // namespace vxt
