#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt::loader {

// Brings the web server's configuration into the form the product needs: its modules loaded,
// the document root's block with its three directives, the HTTPS root on the server's own
// root, and (httpd.conf only) the numbered marks of the Define lines filled. A contradicting
// line is turned into one dated comment line, never deleted; missing lines are added after
// fixed anchor lines. Folders end with "/".

// Rewrites the template in place (conf/httpd_template.conf of the web server folder) when
// something changed. False after a failure (a box with the step reached).
bool DoCheckAndUpdate_httpd_template_conf(qint16 index, const QString &templatePath,
                                          const QString &webServerFolder, bool showProgress);
// Produces conf/httpd.conf of the web server folder from the source (the template).
bool DoCheckAndUpdate_httpd_conf(qint16 index, const QString &sourcePath,
                                 const QString &webServerFolder, const QString &listenPort,
                                 const QString &phpMajorVersion, bool showProgress);

} // namespace vxt::loader
