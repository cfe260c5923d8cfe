; set_viewer: the DOS program that scrpack writes as BASE.COM for a set, several pieces (screens
; of 25 rows or taller pieces) packed as one stream of their rows stacked, the first piece's top
; row first; here as NASM source. scrpack lays out the same bytes itself; the tests assemble this
; file around the BASE.inc of the same set and compare the two byte for byte.
;     nasm -f bin -I path/to/unpack86/ -DSCREEN_INCLUDE='"art.inc"' -DSCREEN_UNPACK=art_unpack \
;          -DPIECES_TABLE='"pieces.inc"' -o ART.COM set_viewer.asm
; PIECES_TABLE names a file of one line for each piece, in the order they are stacked:
;         piece   ROWS, BLINK
; ROWS: the piece's rows, 25 or more (the rows of all of them at most 400); BLINK: 1 when its
; attribute bit 7 blinks, 0 for bright backgrounds. The macro lays out the piece's entry of the
; table at the end of the program: its first row and the row shown at the top at its bottom (a
; word each), then the blink byte.
; The viewer unpacks the rows into the 64 KiB after the program's own segment (or says that
; memory is short and ends with errorlevel 8), sets the 80x25 colour text mode, hides the cursor
; and shows the first piece's top 25 rows. PgDn, Space and Right show the next piece from its
; top, PgUp and Left the piece before (past the last or the first piece they do nothing), Home
; and End the first and the last piece from its top; Up and Down scroll a row within a piece
; taller than the screen, never into another one. Every time the piece shown changes, INT 10h
; AX=1003h sets blinking or bright backgrounds as its BLINK says. Esc or Enter set the text mode
; again and return to DOS.
; In the model layout the routine's memory (64 KiB and 16,768 bytes) goes to CS + 2000h
; paragraphs, past the rows, and the memory asked of DOS reaches past it.
; Every immediate that depends on the set is a word, so that the code has one length whatever
; the set.

        cpu     8086
        org     100h

%ifndef SCREEN_MODEL_TABLES
%define SCREEN_MODEL_TABLES 2000h               ; the model routine's tables, past the rows
%endif
ENTRY_BYTES     equ 5                           ; of a piece in the table

        mov     bx, cs
        add     bx, 1000h               ; the rows: the 64 KiB after the program's segment
        mov     ax, bx
        add     ax, strict word PARAGRAPHS  ; (set after the table)
        cmp     ax, [2]                 ; the PSP: the first paragraph beyond our memory
        jbe     room
        mov     dx, no_room
        mov     ah, 09h
        int     21h
        mov     ax, 4C08h               ; errorlevel 8: not enough memory
        int     21h
room:
        mov     es, bx
        xor     di, di
        cld
        call    SCREEN_UNPACK
        mov     ax, 0003h               ; 80x25 colour text mode, screen cleared
        int     10h
        mov     ah, 01h                 ; hide the cursor
        mov     cx, 2000h
        int     10h
first:
        mov     si, strict word pieces  ; SI: the entry of the piece shown
enter:
        mov     bp, [si]                ; BP: the row shown at the top, the piece's first
        mov     ax, 1003h               ; attribute bit 7: blink (1) or bright background (0)
        mov     bl, [si + 4]
        int     10h
show:
        push    si
        push    ds
        mov     ax, 0B800h
        mov     es, ax
        mov     ax, cs
        add     ax, 1000h
        mov     ds, ax
        mov     ax, 160
        mul     bp
        mov     si, ax
        xor     di, di
        mov     cx, 25 * 80
        rep     movsw
        pop     ds
        pop     si
wait_key:
        xor     ah, ah
        int     16h
        cmp     al, 1Bh                 ; Esc
        je      done
        cmp     al, 0Dh                 ; Enter
        je      done
        cmp     al, ' '                 ; Space: the next piece
        je      next
        cmp     ah, 51h                 ; PgDn: the next piece
        je      next
        cmp     ah, 4Dh                 ; Right: the next piece
        je      next
        cmp     ah, 49h                 ; PgUp: the piece before
        je      before
        cmp     ah, 4Bh                 ; Left: the piece before
        je      before
        cmp     ah, 47h                 ; Home: the first piece, as at the start
        je      first
        cmp     ah, 4Fh                 ; End: the last piece
        je      last
        cmp     ah, 48h                 ; Up: a row
        je      up
        cmp     ah, 50h                 ; Down: a row
        jne     wait_key
        cmp     bp, [si + 2]            ; not past the piece's bottom
        jae     wait_key
        inc     bp
        jmp     show
up:
        cmp     bp, [si]                ; not above the piece's top
        jbe     wait_key
        dec     bp
        jmp     show
next:
        cmp     si, strict word last_piece
        jae     wait_key
        add     si, ENTRY_BYTES
        jmp     enter
last:
        mov     si, strict word last_piece
        jmp     enter
before:
        cmp     si, strict word pieces
        jbe     wait_key
        sub     si, ENTRY_BYTES
        jmp     enter
done:
        mov     ax, 0003h               ; the text mode as DOS had it
        int     10h
        ret

no_room db      'Not enough memory for the rows of the set.', 13, 10, '$'

%include SCREEN_INCLUDE

; The table of the pieces, built by the lines of PIECES_TABLE; SET_ROWS counts the rows so far.
%assign SET_ROWS 0
%macro  piece   2
%if (%1) < 25
%error "a piece has at least 25 rows"
%endif
        dw      SET_ROWS, SET_ROWS + (%1) - 25
        db      %2
%assign SET_ROWS SET_ROWS + (%1)
%endmacro

pieces:
%include PIECES_TABLE
last_piece      equ $ - ENTRY_BYTES
%if SET_ROWS > 400 || SET_ROWS == 0
%error "a set has one piece or more, of at most 400 rows in all"
%endif

; The paragraphs from CS + 1000h on that must be the program's: the rows', or in the model
; layout (its .inc defines the guard) up to the end of the routine's tables.
%ifdef SCREEN_MODEL_UNPACK_INCLUDED
PARAGRAPHS      equ SCREEN_MODEL_TABLES - 1000h + (65536 + 16768 + 15) / 16
%else
PARAGRAPHS      equ (SET_ROWS * 160 + 15) / 16
%endif
