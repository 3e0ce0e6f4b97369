/* An index for reading one client's dockets in docket order.

   The docket list of the current client is "the client's dockets ORDER BY INVOICEID". With only
   the foreign key on the client and the index on INVOICEID, the server walked the INVOICEID index
   over every docket of every client and filtered by the client's keys: moving to another client
   cost more the more dockets the office held (77 ms at 2,000,000 dockets). This index starts
   with the client's keys, so the server walks only that client's dockets, already in order. */

CREATE INDEX IX_INVOICE_CLIENT_DOCKET ON INVOICE (AUTOCLIENTNO, PROF_NUM, INVOICEID);
