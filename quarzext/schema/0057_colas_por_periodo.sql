-- Each month has a queue of its own: a save's ticket is a row keyed by its month and a number
-- from one sequence (taking one never waits), written at once in a transaction of its own; the
-- save holds its row (it deletes it) until it ends, and waits until no ticket of the month below
-- its own is held. No two months, of one company or two, share anything of it, and the queue is
-- as long as its waiters. The ring of shared queues (turnos_de_periodos) is no longer used; it
-- stays for a program of the previous version still running while the stations are updated.
-- The rows name their month without a reference to it: a reference would wait for the month's
-- row while a save holds its counter.
CREATE TABLE turnos_en_periodos (
    idf_periodo_mensual d_llave NOT NULL,
    turno BIGINT NOT NULL,
    CONSTRAINT pk_turnos_en_periodos PRIMARY KEY (idf_periodo_mensual, turno)
);

-- The save just ahead of a ticket: the month's highest ticket below it.
CREATE DESCENDING INDEX ix_turnos_en_periodos_atras ON turnos_en_periodos (idf_periodo_mensual, turno);

CREATE SEQUENCE sq_turnos_en_periodos;
