#pragma once
// A print service that takes connections and never answers: a socket of
// the test's own on the loopback, listening, whose connections wait in the
// kernel's backlog. libcups on the threads started while it stands asks it
// (CUPS_SERVER).
#include <QByteArray>
#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class SilentPrintService
{
public:
    SilentPrintService()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
            || listen(m_listener, 16) != 0
            || getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
            close();
            return;
        }
        qputenv("CUPS_SERVER", QByteArray("127.0.0.1:") + QByteArray::number(ntohs(address.sin_port)));
    }
    SilentPrintService(const SilentPrintService &) = delete;
    SilentPrintService &operator=(const SilentPrintService &) = delete;
    ~SilentPrintService()
    {
        close();
        qunsetenv("CUPS_SERVER");
    }

    bool isListening() const { return m_listener >= 0; }
    // What waits there is refused: a printer left to end alone ends.
    void close()
    {
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
    }

private:
    int m_listener = -1;
};
