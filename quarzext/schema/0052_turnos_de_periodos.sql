-- Saves into one month take its document number one after another. Waiting on the month's
-- counter itself, every waiter wakes at each commit and tries again, and only one gets through:
-- with dozens of stations most of the server's work was those tries. Instead each save first takes
-- a ticket in the month's queue and waits on the save just ahead of it, which wakes only it.
-- A queue is a ring of slots, each locked by the save whose ticket it holds until that save
-- ends; its tickets come from one sequence (a sequence gives numbers outside transactions, so
-- taking one never waits). A company's consecutive months fall in different queues.
CREATE TABLE turnos_de_periodos (
    cola SMALLINT NOT NULL,
    puesto SMALLINT NOT NULL,
    turno BIGINT DEFAULT 0 NOT NULL,
    PRIMARY KEY (cola, puesto)
);

CREATE SEQUENCE sq_turnos_0;
CREATE SEQUENCE sq_turnos_1;
CREATE SEQUENCE sq_turnos_2;
CREATE SEQUENCE sq_turnos_3;
CREATE SEQUENCE sq_turnos_4;
CREATE SEQUENCE sq_turnos_5;
CREATE SEQUENCE sq_turnos_6;
CREATE SEQUENCE sq_turnos_7;
CREATE SEQUENCE sq_turnos_8;
CREATE SEQUENCE sq_turnos_9;
CREATE SEQUENCE sq_turnos_10;
CREATE SEQUENCE sq_turnos_11;
CREATE SEQUENCE sq_turnos_12;
CREATE SEQUENCE sq_turnos_13;
CREATE SEQUENCE sq_turnos_14;
CREATE SEQUENCE sq_turnos_15;
CREATE SEQUENCE sq_turnos_16;
CREATE SEQUENCE sq_turnos_17;
CREATE SEQUENCE sq_turnos_18;
CREATE SEQUENCE sq_turnos_19;
CREATE SEQUENCE sq_turnos_20;
CREATE SEQUENCE sq_turnos_21;
CREATE SEQUENCE sq_turnos_22;
CREATE SEQUENCE sq_turnos_23;
CREATE SEQUENCE sq_turnos_24;
CREATE SEQUENCE sq_turnos_25;
CREATE SEQUENCE sq_turnos_26;
CREATE SEQUENCE sq_turnos_27;
CREATE SEQUENCE sq_turnos_28;
CREATE SEQUENCE sq_turnos_29;
CREATE SEQUENCE sq_turnos_30;
CREATE SEQUENCE sq_turnos_31;
CREATE SEQUENCE sq_turnos_32;
CREATE SEQUENCE sq_turnos_33;
CREATE SEQUENCE sq_turnos_34;
CREATE SEQUENCE sq_turnos_35;
CREATE SEQUENCE sq_turnos_36;
CREATE SEQUENCE sq_turnos_37;
CREATE SEQUENCE sq_turnos_38;
CREATE SEQUENCE sq_turnos_39;
CREATE SEQUENCE sq_turnos_40;
CREATE SEQUENCE sq_turnos_41;
CREATE SEQUENCE sq_turnos_42;
CREATE SEQUENCE sq_turnos_43;
CREATE SEQUENCE sq_turnos_44;
CREATE SEQUENCE sq_turnos_45;
CREATE SEQUENCE sq_turnos_46;
CREATE SEQUENCE sq_turnos_47;
CREATE SEQUENCE sq_turnos_48;
CREATE SEQUENCE sq_turnos_49;
CREATE SEQUENCE sq_turnos_50;
CREATE SEQUENCE sq_turnos_51;
CREATE SEQUENCE sq_turnos_52;
CREATE SEQUENCE sq_turnos_53;
CREATE SEQUENCE sq_turnos_54;
CREATE SEQUENCE sq_turnos_55;
CREATE SEQUENCE sq_turnos_56;
CREATE SEQUENCE sq_turnos_57;
CREATE SEQUENCE sq_turnos_58;
CREATE SEQUENCE sq_turnos_59;
CREATE SEQUENCE sq_turnos_60;
CREATE SEQUENCE sq_turnos_61;
CREATE SEQUENCE sq_turnos_62;
CREATE SEQUENCE sq_turnos_63;
