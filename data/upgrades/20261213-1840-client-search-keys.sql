/* What the conflict check's broad match compares: for every client, its surname, telephone
   numbers and addresses in a folded form, and a sounds-alike key of its surname, kept in
   CLIENTSEARCH by a trigger on CLIENTS (so rows written by any program or script have them) and
   read in one pass with no function called per row.

   SEARCH_FOLD(TEXT, MODE) upper-cases, folds accented Latin letters to their base letter (by the
   accent-insensitive collation: é, É and e agree; ß, Æ, Œ give SS, AE, OE) and keeps other letters
   as they are. MODE 0 (surnames) keeps letters and digits only, MODE 1 (addresses) also one blank
   where the text had blanks, line breaks or punctuation (apostrophes are dropped), MODE 2
   (telephone numbers) keeps digits only.

   SURNAME_KEY(NAME) is a Soundex variant for surnames: on the Latin letters of the folded name,
   spellings that sound the same are made equal first (leading MAC as MC; leading KN, GN, PN, WR,
   PS lose their first letter; leading WH as W, X as S, Q as K, C as S before E, I, Y and as K
   otherwise; PH as F; the silent P of MPS and MPT), then the first letter is kept and the others
   coded (B F P V 1, C G J K Q S X Z 2, D T 3, L 4, M N 5, R 6; equal codes in a row count once;
   vowels part them, H and W do not), at most four characters. Smith, Smyth and Schmidt share S53;
   Müller, MULLER and Mueller M46. A name without a Latin letter has no key (NULL never matches).
   */

SET TERM ^ ;

CREATE FUNCTION SEARCH_FOLD (TEXT VARCHAR(1000) CHARACTER SET UTF8, MODE SMALLINT)
RETURNS VARCHAR(2000) CHARACTER SET UTF8
AS
    DECLARE LETTERS VARCHAR(26) CHARACTER SET UTF8 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
    DECLARE PAIRS VARCHAR(6) CHARACTER SET UTF8 = 'SSAEOE';
    DECLARE S VARCHAR(1000) CHARACTER SET UTF8;
    DECLARE R VARCHAR(2000) CHARACTER SET UTF8 = '';
    DECLARE C VARCHAR(1) CHARACTER SET UTF8;
    DECLARE OUTPUT VARCHAR(2) CHARACTER SET UTF8;
    DECLARE GAP SMALLINT = 0;
    DECLARE I INTEGER = 1;
    DECLARE J INTEGER;
    DECLARE N INTEGER;
BEGIN
    IF (TEXT IS NULL) THEN
        RETURN NULL;
    S = UPPER(TEXT);
    N = CHAR_LENGTH(S);
    WHILE (I <= N) DO
    BEGIN
        C = SUBSTRING(S FROM I FOR 1);
        OUTPUT = '';
        IF (C >= '0' AND C <= '9') THEN
            OUTPUT = C;
        ELSE IF (MODE = 2) THEN
            OUTPUT = '';
        ELSE IF (C >= 'A' AND C <= 'Z') THEN
            OUTPUT = C;
        ELSE IF (C = '''' OR C = _UTF8 '’' OR C = _UTF8 '‘') THEN
            OUTPUT = '';
        ELSE IF (OCTET_LENGTH(C) = 1 OR C IN (_UTF8 ' ', _UTF8 '–', _UTF8 '—', _UTF8 '“', _UTF8 '”',
                                                _UTF8 '«', _UTF8 '»', _UTF8 '…', _UTF8 '·', _UTF8 '°')) THEN
            GAP = IIF(MODE = 1 AND R <> '', 1, 0);
        ELSE
        BEGIN
            J = 1;
            WHILE (J <= 26 AND C COLLATE UNICODE_CI_AI <> SUBSTRING(LETTERS FROM J FOR 1)) DO
                J = J + 1;
            IF (J <= 26) THEN
                OUTPUT = SUBSTRING(LETTERS FROM J FOR 1);
            ELSE
            BEGIN
                J = 1;
                WHILE (J <= 5 AND C COLLATE UNICODE_CI_AI <> SUBSTRING(PAIRS FROM J FOR 2)) DO
                    J = J + 2;
                OUTPUT = IIF(J <= 5, SUBSTRING(PAIRS FROM J FOR 2), C);
            END
        END
        IF (OUTPUT <> '') THEN
        BEGIN
            IF (GAP = 1) THEN
                R = R || ' ';
            GAP = 0;
            R = R || OUTPUT;
        END
        I = I + 1;
    END
    RETURN R;
END^

CREATE FUNCTION SURNAME_KEY (NAME VARCHAR(1000) CHARACTER SET UTF8) RETURNS VARCHAR(4) CHARACTER SET UTF8
AS
    DECLARE LETTERS VARCHAR(26) CHARACTER SET UTF8 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
    DECLARE CODES VARCHAR(26) CHARACTER SET UTF8 = '01230120022455012623010202';
    DECLARE F VARCHAR(2000) CHARACTER SET UTF8;
    DECLARE W VARCHAR(2000) CHARACTER SET UTF8 = '';
    DECLARE C VARCHAR(1) CHARACTER SET UTF8;
    DECLARE CODE VARCHAR(1) CHARACTER SET UTF8;
    DECLARE LASTCODE VARCHAR(1) CHARACTER SET UTF8;
    DECLARE KEYTEXT VARCHAR(4) CHARACTER SET UTF8;
    DECLARE I INTEGER = 1;
    DECLARE N INTEGER;
BEGIN
    F = SEARCH_FOLD(NAME, 0);
    N = COALESCE(CHAR_LENGTH(F), 0);
    WHILE (I <= N) DO
    BEGIN
        C = SUBSTRING(F FROM I FOR 1);
        IF (C >= 'A' AND C <= 'Z') THEN
            W = W || C;
        I = I + 1;
    END
    IF (W = '') THEN
        RETURN NULL;

    IF (W STARTING WITH 'MAC') THEN
        W = 'MC' || SUBSTRING(W FROM 4);
    IF (W STARTING WITH 'KN' OR W STARTING WITH 'GN' OR W STARTING WITH 'PN' OR W STARTING WITH 'WR'
        OR W STARTING WITH 'PS') THEN
        W = SUBSTRING(W FROM 2);
    IF (W STARTING WITH 'WH') THEN
        W = 'W' || SUBSTRING(W FROM 3);
    IF (W STARTING WITH 'X') THEN
        W = 'S' || SUBSTRING(W FROM 2);
    IF (W STARTING WITH 'Q') THEN
        W = 'K' || SUBSTRING(W FROM 2);
    IF (W STARTING WITH 'C') THEN
        W = IIF(SUBSTRING(W FROM 2 FOR 1) IN ('E', 'I', 'Y'), 'S', 'K') || SUBSTRING(W FROM 2);
    W = REPLACE(W, 'PH', 'F');
    W = REPLACE(W, 'MPS', 'MS');
    W = REPLACE(W, 'MPT', 'MT');

    KEYTEXT = SUBSTRING(W FROM 1 FOR 1);
    LASTCODE = SUBSTRING(CODES FROM POSITION(KEYTEXT IN LETTERS) FOR 1);
    N = CHAR_LENGTH(W);
    I = 2;
    WHILE (I <= N AND CHAR_LENGTH(KEYTEXT) < 4) DO
    BEGIN
        C = SUBSTRING(W FROM I FOR 1);
        IF (C <> 'H' AND C <> 'W') THEN
        BEGIN
            CODE = SUBSTRING(CODES FROM POSITION(C IN LETTERS) FOR 1);
            IF (CODE <> '0' AND CODE <> LASTCODE) THEN
                KEYTEXT = KEYTEXT || CODE;
            LASTCODE = CODE;
        END
        I = I + 1;
    END
    RETURN KEYTEXT;
END^

SET TERM ; ^

/* The client's key columns have names of their own, so that a search joining CLIENTS names every
   column without a table. */
CREATE TABLE CLIENTSEARCH (
    CLIENT_PROF_NUM      INTEGER NOT NULL,
    CLIENT_AUTOCLIENTNO  VARCHAR(20) NOT NULL,
    SURNAME              VARCHAR(100),
    SURNAMEKEY           VARCHAR(4),
    PHONE                VARCHAR(50),
    HOME                 VARCHAR(50),
    ADDRESS              VARCHAR(250),
    ALTERNATEADDRESS     VARCHAR(250),
    CONSTRAINT PK_CLIENTSEARCH PRIMARY KEY (CLIENT_PROF_NUM, CLIENT_AUTOCLIENTNO),
    CONSTRAINT FK_CLIENTSEARCH_CLIENT FOREIGN KEY (CLIENT_PROF_NUM, CLIENT_AUTOCLIENTNO)
        REFERENCES CLIENTS (PROF_NUM, AUTOCLIENTNO) ON DELETE CASCADE ON UPDATE CASCADE
);

CREATE INDEX IX_CLIENTSEARCH_SURNAMEKEY ON CLIENTSEARCH (SURNAMEKEY);

SET TERM ^ ;

/* Addresses are compared on their first 250 characters: the columns stay short because every
   search reads every row. A changed client code first drops the row of the old code, whatever
   order the key's cascade runs in. */
CREATE TRIGGER CLIENTS_SEARCH FOR CLIENTS ACTIVE AFTER INSERT OR UPDATE POSITION 10 AS
BEGIN
    IF (UPDATING AND (NEW.PROF_NUM <> OLD.PROF_NUM OR NEW.AUTOCLIENTNO <> OLD.AUTOCLIENTNO)) THEN
        DELETE FROM CLIENTSEARCH
        WHERE CLIENT_PROF_NUM = OLD.PROF_NUM AND CLIENT_AUTOCLIENTNO = OLD.AUTOCLIENTNO;
    UPDATE OR INSERT INTO CLIENTSEARCH (CLIENT_PROF_NUM, CLIENT_AUTOCLIENTNO, SURNAME, SURNAMEKEY, PHONE, HOME,
                                        ADDRESS, ALTERNATEADDRESS)
    VALUES (NEW.PROF_NUM, NEW.AUTOCLIENTNO,
            SEARCH_FOLD(NEW.CONTACTLASTNAME, 0), SURNAME_KEY(NEW.CONTACTLASTNAME),
            SEARCH_FOLD(NEW.PHONENUMBER, 2), SEARCH_FOLD(NEW.HOMENUMBER, 2),
            SUBSTRING(SEARCH_FOLD(SUBSTRING(NEW.BILLINGADDRESS FROM 1 FOR 250), 1) FROM 1 FOR 250),
            SUBSTRING(SEARCH_FOLD(SUBSTRING(NEW.ALTADDRESS FROM 1 FOR 250), 1) FROM 1 FOR 250))
    MATCHING (CLIENT_PROF_NUM, CLIENT_AUTOCLIENTNO);
END^

SET TERM ; ^

GRANT EXECUTE ON FUNCTION SEARCH_FOLD TO FUNCTION SURNAME_KEY;
GRANT EXECUTE ON FUNCTION SEARCH_FOLD TO TRIGGER CLIENTS_SEARCH;
GRANT EXECUTE ON FUNCTION SURNAME_KEY TO TRIGGER CLIENTS_SEARCH;
GRANT SELECT, INSERT, UPDATE, DELETE ON CLIENTSEARCH TO TRIGGER CLIENTS_SEARCH;
GRANT EXECUTE ON FUNCTION SEARCH_FOLD TO FULL_ACCESS;
GRANT EXECUTE ON FUNCTION SURNAME_KEY TO FULL_ACCESS;
GRANT SELECT ON CLIENTSEARCH TO FULL_ACCESS;
GRANT EXECUTE ON FUNCTION SEARCH_FOLD TO READ_ONLY_ACCESS;
GRANT EXECUTE ON FUNCTION SURNAME_KEY TO READ_ONLY_ACCESS;
GRANT SELECT ON CLIENTSEARCH TO READ_ONLY_ACCESS;

/* The clients stored before this step. */
INSERT INTO CLIENTSEARCH (CLIENT_PROF_NUM, CLIENT_AUTOCLIENTNO, SURNAME, SURNAMEKEY, PHONE, HOME, ADDRESS,
                          ALTERNATEADDRESS)
SELECT PROF_NUM, AUTOCLIENTNO,
       SEARCH_FOLD(CONTACTLASTNAME, 0), SURNAME_KEY(CONTACTLASTNAME),
       SEARCH_FOLD(PHONENUMBER, 2), SEARCH_FOLD(HOMENUMBER, 2),
       SUBSTRING(SEARCH_FOLD(SUBSTRING(BILLINGADDRESS FROM 1 FOR 250), 1) FROM 1 FOR 250),
       SUBSTRING(SEARCH_FOLD(SUBSTRING(ALTADDRESS FROM 1 FOR 250), 1) FROM 1 FOR 250)
FROM CLIENTS;
