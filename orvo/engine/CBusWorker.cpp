/*
 * Runs a mailbox's handlers one after another on a single thread. Handlers go into a table indexed
 * by message id, Run looks each message up there, and the control lock keeps attaching and thread
 * start together as one step against Stop.
 */
#include "CBusWorker.h"

CBusWorker::CBusWorker(CMessageBus& bus, uint32_t mailbox) : m_bus(bus), m_mailbox(mailbox) {}

CBusWorker::~CBusWorker() {
    Stop();
}

void CBusWorker::On(uint32_t id, Handler handler) {
    // An id beyond the table is ignored; registering an id twice keeps the later handler.
    if (id < m_handlers.size())
        m_handlers[id] = std::move(handler);
}

bool CBusWorker::Start() {
    std::lock_guard<std::mutex> lock(m_controlLock);
    if (m_thread)
        return true;
    if (!m_bus.AttachWorker(m_mailbox))
        return false;
    m_thread = StartThread(&CBusWorker::ThreadProc, this, &m_running);
    if (!m_thread) {
        // Undoes the attach, otherwise senders would wait on a mailbox that no thread serves.
        m_bus.DetachWorker(m_mailbox);
        return false;
    }
    return true;
}

void CBusWorker::Stop() {
    std::lock_guard<std::mutex> lock(m_controlLock);
    if (!m_thread)
        return;
    // Flag first, so that no further message is taken once the waiters have
    // been told that nobody serves the mailbox any more.
    m_running.store(0);
    m_bus.DetachWorker(m_mailbox);
    StopThread(&m_thread, &m_running);
}

bool CBusWorker::Answer(const BusEnvelope& request, std::span<const uint8_t> payload) {
    return Answer(request.from, request.tag, request.MessageId(), payload);
}

bool CBusWorker::Answer(uint32_t to, uint32_t tag, uint32_t id, std::span<const uint8_t> payload) {
    return m_bus.Post(m_mailbox, to, tag, 0, id, payload);
}

void CBusWorker::ThreadProc(void* self) {
    static_cast<CBusWorker*>(self)->Run();
}

void CBusWorker::Run() {
    while (m_running.load()) {
        BusEnvelope request;
        // Take gets the mailbox from this field, so it is set on every fresh envelope.
        request.to = m_mailbox;
        if (!m_bus.Take(&request)) {
            OnIdle();
            m_bus.WaitForMail(m_mailbox, IdleWaitMs());
            continue;
        }
        const uint32_t id = request.MessageId();
        // The range test must come first, as it guards the index.
        if (id < m_handlers.size() && m_handlers[id])
            m_handlers[id](request);
        CMessageBus::FreeMessage(&request);
    }
}
